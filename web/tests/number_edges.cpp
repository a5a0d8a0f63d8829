// The table of edge texts read by the engine as the browser runs it (a WASI
// program under Node); the native tests read the same table
// (cost/tests/NumberTextTest.cpp). Prints each text read otherwise than the
// table says and exits with 1 if there is one.
#include <cinttypes>
#include <cstdio>

#include "cost/tests/NumberEdgeTexts.h"

int main() {
  using namespace cost::edges;
  int wrong = 0;
  int read = 0;
  for (const RealEdge& edge : kRealEdges) {
    const RealReading reading = ReadEdge(edge);
    ++read;
    if (reading.outcome != edge.outcome || reading.bits != edge.bits) {
      ++wrong;
      std::printf("%s: outcome %d, bits %" PRIx64 "; expected outcome %d, bits %" PRIx64 "\n", edge.name,
                  static_cast<int>(reading.outcome), reading.bits, static_cast<int>(edge.outcome), edge.bits);
    }
  }
  std::printf("%d passed, %d failed\n", read - wrong, wrong);
  return wrong == 0 ? 0 : 1;
}
