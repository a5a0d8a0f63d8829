// Runs Chromium without a display to have it load a local HTML file and print
// the document as its parser and encoding detection left it.
#pragma once

#include <QString>

#include <chrono>

namespace e2e {

// The Chromium program to use: $NEWSPAPER_CHROMIUM if set, else the first of
// chromium, chromium-browser, google-chrome found on PATH; empty if none.
QString FindChromium();

struct DomDump {
  bool ok = false;
  QString dom;    // the serialized DOM (Chromium writes it as UTF-8)
  QString error;  // why there is none: exit status, time-out, the tail of stderr
};

// `chromium --headless --dump-dom file://FILE` with a fresh profile, bounded by
// `timeout`; on a time-out Chromium and all its helper processes are killed.
DomDump DumpDom(const QString& chromium, const QString& htmlFile, std::chrono::milliseconds timeout);

}  // namespace e2e
