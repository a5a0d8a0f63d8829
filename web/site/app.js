// The page: the order form of the engine (order/ built into engine.wasm)
// shown as HTML, its checks, its question before a large sheet, the sheet
// made in a worker (worker.js) and opened in a new tab, the letter and the
// site. Every text of the form comes from the engine; the page writes them
// with textContent and value only, so no typed text becomes markup.
import { Engine } from './engine.js';

const $ = (id) => document.getElementById(id);
const engine = await Engine.load();
engine.load();

if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});

const fields = engine.fields();
const inputs = [];
const lists = [];

// ---------------------------------------------------------------- the form

function buildForm() {
  const title = engine.formText('title');
  document.title = title;
  $('heading').textContent = title;
  const box = $('fields');
  for (const field of engine.layoutOrder().map((index) => fields[index])) {
    const group = document.createElement('div');
    group.className = 'field';
    const label = document.createElement('label');
    label.htmlFor = `field-${field.name}`;
    label.textContent = field.caption;
    const input = document.createElement('input');
    input.id = `field-${field.name}`;
    input.name = field.name;
    input.type = 'text';
    input.autocomplete = 'off';
    input.spellcheck = false;
    // «до» alone says little out of the window's row: the name messages use.
    if (field.quoted !== field.caption.replace(/:$/, '')) input.setAttribute('aria-label', field.quoted);
    group.append(label, input);
    if (field.unit) {
      const unit = document.createElement('span');
      unit.className = 'unit';
      unit.id = `unit-${field.name}`;
      unit.textContent = field.unit;
      input.setAttribute('aria-describedby', unit.id);
      group.append(unit);
    }
    if (field.entry === 'derived') {
      input.readOnly = true;
      input.tabIndex = -1;
    }
    if (field.entry === 'listed') {
      const list = document.createElement('datalist');
      list.id = `list-${field.name}`;
      input.setAttribute('list', list.id);
      group.append(list);
      lists[field.index] = list;
      input.addEventListener('change', () => pickOrType(field.index));
    }
    if (field.name === 'pricePerKg') {
      input.addEventListener('blur', () => {
        engine.leavePrice();
        showForm();
      });
    }
    input.addEventListener('input', () => {
      engine.setText(field.index, input.value);
      clearRefusal();
      followOrder();
    });
    inputs[field.index] = input;
    box.append(group);
  }
  const trim = document.createElement('output');
  trim.id = 'trim-size';
  trim.className = 'notice';
  const rollWidth = fields.find((f) => f.name === 'rollWidth');
  inputs[rollWidth.index].parentElement.append(trim);
}

// A list's text committed: the text of one of its items picks it, as the
// window's list does when that item is chosen; any other text is only typed.
function pickOrType(index) {
  const text = inputs[index].value;
  engine.setText(index, text);
  if (engine.items(index).includes(text)) engine.pick(index);
  showForm();
}

// What a screen reader is told of the form's own changes, as the window
// tells it: the derived fields a pick refilled, by caption and value, as
// `textOf` gives their texts.
function derivedValues(textOf) {
  return fields.filter((f) => f.entry === 'derived').map((f) => `${f.quoted}: ${textOf(f.index)}`).join(', ');
}

function showForm({ spoken = true } = {}) {
  const derivedBefore = derivedValues((index) => inputs[index].value);
  for (const field of fields) {
    const text = engine.text(field.index);
    if (inputs[field.index].value !== text) inputs[field.index].value = text;
    const list = lists[field.index];
    if (list) {
      const items = engine.items(field.index);
      if (list.options.length !== items.length || items.some((item, k) => list.options[k].value !== item)) {
        list.replaceChildren(...items.map((item) => new Option(item)));
      }
    }
  }
  const size = engine.trimSize();
  const unit = fields.find((f) => f.name === 'rollWidth').unit;
  const trim = `${engine.formText('trimSize')}: ${size.width} × ${size.height} ${unit}`;
  if ($('trim-size').textContent !== trim) $('trim-size').textContent = trim;
  const derived = derivedValues((index) => engine.text(index));
  $('derived-told').textContent = spoken && derived !== derivedBefore ? derived : '';
  followOrder(spoken ? 0 : null);
}

// What follows the order as it is typed: the letter's address, and the cost
// line, the engine's for an order that passes its checks, else which field
// is wrong. The line follows every key; a screen reader is told the cost
// once the typing pauses for `spokenAfter` ms (at once for a pick or a field
// left), never on every key, politely, after what it is saying, and by an
// announcement of its own, as the window announces what it shows away from
// the focus. A field's problem is shown but not told: a half-typed field is
// wrong for a moment, and the refusal is heard when the user asks for the
// sheet (Orca drops an alert that repeats the live message it spoke last).
const kTypingPause = 700;
let quoteTold = 0;

function followOrder(spokenAfter = kTypingPause) {
  $('letter').href = engine.formText('letter');
  const refusal = engine.check();
  const quote = refusal ? refusal.message : engine.costLine();
  $('quote').textContent = quote;
  clearTimeout(quoteTold);
  $('quote-told').textContent = '';
  if (refusal || spokenAfter === null) return;
  quoteTold = setTimeout(() => {
    $('quote-told').textContent = quote;
  }, spokenAfter);
}

// ---------------------------------------------------------------- refusals

function clearRefusal() {
  $('alert').textContent = '';
  for (const input of inputs) input.removeAttribute('aria-invalid');
}

function refuse(refusal) {
  $('alert').textContent = refusal.message;
  const input = inputs[refusal.focus];
  if (input) {
    input.setAttribute('aria-invalid', 'true');
    input.focus();
  } else {
    $('alert').focus();
  }
}

// ---------------------------------------------------------------- the sheet

let worker = null;
let tab = null;

function newWorker() {
  worker = new Worker('worker.js', { type: 'module' });
  worker.onmessage = ({ data }) => {
    if (data.progress) {
      const [done, total] = data.progress;
      $('bar').value = total ? done / total : 1;
      return;
    }
    if (data.stopped) {
      stopped();
      return;
    }
    $('progress').hidden = true;
    setBusy(false);
    writing = false;
    if (data.refusal) {
      tab?.close();
      refuse(data.refusal);
    } else if (data.failed) {
      $('alert').textContent = data.failed;
      $('alert').focus();
    } else if (data.saved) {
      showSaved(data.saved);
    } else {
      showSheet(data);
    }
  };
}
newWorker();

// A sheet too large for a tab is written into a file the user picks, where
// the browser has a save dialog and the engine can wait for its writes.
const kSheetName = '1.htm';
const writesFiles = () => typeof window.showSaveFilePicker === 'function' && Engine.writesFiles;
// A stopped file's sheet waits for its last write to finish and be thrown
// away; a write that hangs longer is ended with the worker.
const kStopGraceMs = 10000;
let writing = false;
let stopTimer = 0;

// The file the user picks for the sheet, or null. The dialog needs the
// user's activation, which the answer to the large-sheet question gives.
async function pickFile(tooLarge) {
  try {
    return await window.showSaveFilePicker({ suggestedName: kSheetName, types: [{ accept: { 'text/html': ['.htm'] } }] });
  } catch (error) {
    // A dismissed dialog is a cancel: nothing is said.
    if (error.name !== 'AbortError') {
      $('alert').textContent = tooLarge;
      $('alert').focus();
    }
    return null;
  }
}

function stopped() {
  clearTimeout(stopTimer);
  writing = false;
  setBusy(false);
  $('calculate').focus();
}

function setBusy(busy) {
  $('calculate').disabled = busy;
}

async function ask(question) {
  $('question-text').textContent = question;
  const dialog = $('question');
  dialog.showModal();
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => resolve(dialog.returnValue === 'yes'), { once: true });
  });
}

async function calculate() {
  clearRefusal();
  const refusal = engine.check();
  if (refusal) {
    refuse(refusal);
    return;
  }
  const tooLarge = engine.tooLarge();
  const toFile = Boolean(tooLarge) && writesFiles();
  if (tooLarge && !toFile) {
    $('alert').textContent = tooLarge;
    $('alert').focus();
    return;
  }
  const plan = engine.plan();
  if (plan.question && !(await ask(plan.question))) return;
  const file = toFile ? await pickFile(tooLarge) : null;
  if (toFile && !file) return;
  $('result').hidden = true;
  // Opened at the click, while the browser lets a page open a tab, and only
  // where the service worker can serve the sheet under its own headers: a
  // sheet opened from memory would keep the page's policy, which refuses the
  // sheet's style. Without one, the sheet is saved or opened from its link.
  // A sheet long enough to be asked about opens from its link too: an empty
  // tab in front would hide its progress and «Отмена», and take the focus.
  tab = navigator.serviceWorker?.controller && !plan.question ? window.open('', '_blank') : null;
  setBusy(true);
  $('bar').value = 0;
  $('progress').hidden = false;
  // Once the progress is drawn: a screen reader finds no page around a
  // control that gets the focus the moment it is shown, and says nothing.
  requestAnimationFrame(() => requestAnimationFrame(() => {
    if (!$('progress').hidden) $('cancel').focus();
  }));
  writing = Boolean(file);
  worker.postMessage(file
    ? { texts: engine.texts(), file }
    : { texts: engine.texts(), served: Boolean(navigator.serviceWorker?.controller) });
}

function cancel() {
  $('progress').hidden = true;
  if (writing) {
    // The worker aborts the file's writes and says when it has.
    worker.postMessage({ stop: true });
    stopTimer = setTimeout(() => {
      worker.terminate();
      newWorker();
      stopped();
    }, kStopGraceMs);
    return;
  }
  worker.terminate();
  newWorker();
  tab?.close();
  tab = null;
  setBusy(false);
  $('calculate').focus();
}

// The sheet saved into the user's file: said in the page, where no tab opens it.
function showSaved(message) {
  $('result-text').textContent = message;
  $('open').hidden = $('save').hidden = true;
  $('result').hidden = false;
  $('calculate').focus();
}

function showSheet({ sheet, url }) {
  const saved = URL.createObjectURL(sheet);
  const open = url ?? saved;
  $('open').href = open;
  $('save').href = saved;
  $('result-text').textContent = '';
  $('open').hidden = $('save').hidden = false;
  $('result').hidden = false;
  if (tab && !tab.closed) tab.location.href = open;
  else $('open').focus();
  tab = null;
}

// ---------------------------------------------------------------- commands

function setUp() {
  buildForm();
  showForm({ spoken: false });
  // Enter in a field submits the form, and does nothing while «Рассчитать»
  // is disabled: a form whose default button is disabled is not submitted.
  $('order').addEventListener('submit', (event) => {
    event.preventDefault();
    calculate();
  });
  $('cancel').addEventListener('click', cancel);
  // Escape stops a sheet, as in the window, wherever the focus is.
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && !$('progress').hidden) cancel();
  });
  $('site').href = engine.formText('site');
  $('question').querySelector('[value=yes]').textContent = engine.formText('goOn');
  $('question').querySelector('[value=no]').textContent = engine.formText('cancel');
  $('progress-label').textContent = engine.formText('rowsProgress');
  $('notices').replaceChildren(...engine.notices().map(({ text, emphasized }) => {
    const notice = document.createElement('p');
    notice.textContent = text;
    if (emphasized) notice.className = 'emphasized';
    return notice;
  }));
  $('footer').textContent = engine.formText('footer');
  setBusy(false);
}

setUp();
