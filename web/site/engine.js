// The engine (engine.wasm, built from cost/ and report/) as the page and its
// worker call it. Texts cross as UTF-8 bytes with their lengths.

const kEncoder = new TextEncoder();
const kDecoder = new TextDecoder();

// The few system calls the module may make: only a failed check of the C++
// library would write to the error stream.
function systemCalls(memory) {
  const kBadFile = 8;
  return {
    fd_write(fd, iovs, count, written) {
      const view = new DataView(memory().buffer);
      let bytes = 0;
      let text = '';
      for (let i = 0; i < count; ++i) {
        const at = view.getUint32(iovs + 8 * i, true);
        const size = view.getUint32(iovs + 8 * i + 4, true);
        text += kDecoder.decode(new Uint8Array(memory().buffer, at, size));
        bytes += size;
      }
      console.error(text);
      view.setUint32(written, bytes, true);
      return 0;
    },
    fd_seek: () => kBadFile,
    fd_close: () => 0,
  };
}

export class Engine {
  // `module` is a WebAssembly.Module of engine.wasm.
  static async create(module) {
    const engine = new Engine();
    const instance = await WebAssembly.instantiate(module, {
      wasi_snapshot_preview1: systemCalls(() => engine.memory),
      page: {
        sheet_chunk: (at, size) => (engine.onChunk(new Uint8Array(engine.memory.buffer, at, size)) === false ? 0 : 1),
        sheet_progress: (done, total) => (engine.onProgress(done, total) === false ? 0 : 1),
      },
    });
    engine.exports = instance.exports;
    engine.memory = instance.exports.memory;
    engine.exports._initialize();
    return engine;
  }

  static async load(url = new URL('engine.wasm', import.meta.url)) {
    return Engine.create(await WebAssembly.compileStreaming(fetch(url)));
  }

  // The text the engine left in its output room.
  output() {
    const e = this.exports;
    return kDecoder.decode(new Uint8Array(this.memory.buffer, e.engine_output(), e.engine_output_length()));
  }

  // Puts `text` into the input room; its length in bytes.
  input(text) {
    const bytes = kEncoder.encode(text);
    const at = this.exports.engine_input(bytes.length);
    new Uint8Array(this.memory.buffer, at, bytes.length).set(bytes);
    return bytes.length;
  }

  setText(index, text) {
    if (!this.exports.engine_set_text(index, this.input(text))) throw new RangeError(`no text ${index}`);
  }

  // Checks the order: null when it passes, else the refusal.
  check() {
    if (this.exports.engine_check()) return null;
    return this.refusal();
  }

  refusal() {
    const field = this.exports.engine_refusal_field();
    const problem = this.exports.engine_refusal_problem();
    return { field, problem, detail: this.output() };
  }

  plan() {
    return { rows: this.exports.engine_plan_rows(), bytes: this.exports.engine_plan_bytes() };
  }

  // Writes the checked order's sheet: `onChunk` gets each chunk (a view of
  // the module's memory, valid during the call), `onProgress` the rows done;
  // either stops the sheet by returning false. True once the sheet is whole.
  sheet(onChunk, onProgress = () => true) {
    this.onChunk = onChunk;
    this.onProgress = onProgress;
    try {
      const outcome = this.exports.engine_sheet();
      if (outcome < 0) throw new Error('the order is not checked');
      return outcome === 1;
    } finally {
      this.onChunk = this.onProgress = undefined;
    }
  }
}
