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

// Where the browser lets the module's stack wait for a promise (JavaScript
// Promise Integration), the engine can write a sheet into a file as it goes:
// a file the user picked takes only writes that finish later.
const kWaits = typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';

export class Engine {
  // True where sheetToFile works.
  static get writesFiles() {
    return kWaits;
  }

  // `module` is a WebAssembly.Module of engine.wasm.
  static async create(module) {
    const engine = new Engine();
    const write = async (at, size) => ((await engine.onWrite(new Uint8Array(engine.memory.buffer, at, size))) ? 1 : 0);
    const instance = await WebAssembly.instantiate(module, {
      wasi_snapshot_preview1: systemCalls(() => engine.memory),
      page: {
        sheet_chunk: (at, size) => (engine.onChunk(new Uint8Array(engine.memory.buffer, at, size)) === false ? 0 : 1),
        sheet_write: kWaits ? new WebAssembly.Suspending(write) : () => 0,
        sheet_progress: (done, total) => (engine.onProgress(done, total) === false ? 0 : 1),
      },
    });
    engine.exports = instance.exports;
    engine.memory = instance.exports.memory;
    engine.sheetToFileCall = kWaits ? WebAssembly.promising(instance.exports.engine_sheet_to_file) : undefined;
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

  // The output of a call that returns 1 once it has written it, else null.
  read(written) {
    return written ? this.output() : null;
  }

  // The form's start-up values.
  load() {
    this.exports.engine_load();
  }

  // The fields in the form's reading order, as the order form describes them.
  fields() {
    const e = this.exports;
    const kEntries = ['typed', 'listed', 'derived'];
    return Array.from({ length: e.engine_field_count() }, (_, i) => ({
      index: i,
      name: this.read(e.engine_field(i, 0)),
      caption: this.read(e.engine_field(i, 1)),
      unit: this.read(e.engine_field(i, 2)),
      whatToType: this.read(e.engine_field(i, 3)),
      quoted: this.read(e.engine_field(i, 4)),
      entry: kEntries[e.engine_field_entry(i)],
    }));
  }

  // The fields' indexes in the order the form lays them out: the window's
  // Tab order, the derived fields beside the list that fills them.
  layoutOrder() {
    const e = this.exports;
    return Array.from({ length: e.engine_field_count() }, (_, place) => e.engine_field_at_place(place));
  }

  text(index) {
    return this.read(this.exports.engine_text(index));
  }

  texts() {
    return Array.from({ length: this.exports.engine_field_count() }, (_, i) => this.text(i));
  }

  setText(index, text) {
    if (!this.exports.engine_set_text(index, this.input(text))) throw new RangeError(`no field ${index}`);
  }

  // A list's pick of the text it holds.
  pick(index) {
    this.exports.engine_pick(index);
  }

  leavePrice() {
    this.exports.engine_leave_price();
  }

  items(index) {
    const e = this.exports;
    return Array.from({ length: e.engine_item_count(index) }, (_, k) => this.read(e.engine_item(index, k)));
  }

  trimSize() {
    return { width: this.exports.engine_trim_size(0), height: this.exports.engine_trim_size(1) };
  }

  // The form's own texts, by the engine's numbering.
  formText(which) {
    const kTexts = ['goOn', 'cancel', 'rowsProgress', 'title', 'letter', 'site', 'footer', 'trimSize'];
    return this.read(this.exports.engine_form_text(kTexts.indexOf(which)));
  }

  // The house's notices beside the form, in reading order.
  notices() {
    const e = this.exports;
    return Array.from({ length: e.engine_notice_count() }, (_, i) => {
      const kind = e.engine_notice(i);
      return { text: this.output(), emphasized: kind === 2 };
    });
  }

  // Checks the order: null when it passes, else the refusal.
  check() {
    return this.exports.engine_check() ? null : this.refusal();
  }

  // The refusal's message and the field to focus (-1 for none).
  refusal() {
    const focus = this.exports.engine_refusal();
    return focus === -2 ? null : { focus, message: this.output() };
  }

  // The checked order's rows and the question before its sheet ('' for none).
  plan() {
    const rows = this.exports.engine_plan();
    return { rows, question: this.output() };
  }

  // The message refusing a sheet too large for the page, or null.
  tooLarge() {
    return this.read(this.exports.engine_too_large());
  }

  costLine() {
    return this.read(this.exports.engine_cost_line()) ?? '';
  }

  // The message that the checked order's sheet was saved in the file named
  // `name`, `bytes` long.
  fileSaved(name, bytes) {
    return this.read(this.exports.engine_file_saved(this.input(name), bytes));
  }

  // The message that writing the file named `name` failed with the
  // DOMException named `errorName`.
  fileFailed(name, errorName) {
    const nameLength = kEncoder.encode(name).length;
    this.input(name + errorName);
    return this.read(this.exports.engine_file_failed(nameLength));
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

  // Writes the checked order's sheet as `sheet` does, but `write` returns a
  // promise (of false to stop the sheet), which is awaited before the next
  // chunk is made: a view of the module's memory is valid until it settles.
  // Only where Engine.writesFiles.
  async sheetToFile(write, onProgress = () => true) {
    this.onWrite = write;
    this.onProgress = onProgress;
    try {
      const outcome = await this.sheetToFileCall();
      if (outcome < 0) throw new Error('the order is not checked');
      return outcome === 1;
    } finally {
      this.onWrite = this.onProgress = undefined;
    }
  }
}
