// The page: reads the input box as hex or path text on every change, shows the path text, the bytes and the
// node table, or the problem at its place in the input. The input and the toggles live in the URL fragment.
// What the user pastes only ever becomes text nodes (textContent), never markup.
(function () {
  'use strict';
  const Core = window.DevicePathCore;
  const $ = (id) => document.getElementById(id);
  const input = $('input');
  const displayOnly = $('display-only');
  const shortcuts = $('shortcuts');
  const EXAMPLE = '02010c00d041030a0000000001010600021f03120a000000ffff00007fff0400';
  let module = null;
  const shown = { text: '', hex: '' };

  function setText(id, text) { $(id).textContent = text; }

  // ---- URL fragment: #input=...&display=1&shortcuts=0 -----------------------------------------------------

  // A fragment without "=" is all input, so "page#02010c00..." works as a hand-made link too.
  function readFragment() {
    const fragment = location.hash.replace(/^#/, '');
    const params = new URLSearchParams(fragment.includes('=') ? fragment : '');
    let text = params.get('input') || '';
    if (!fragment.includes('=')) {
      try { text = decodeURIComponent(fragment); } catch { text = fragment; }
    }
    input.value = text;
    displayOnly.checked = params.get('display') === '1';
    shortcuts.checked = params.get('shortcuts') !== '0';
  }

  function writeFragment() {
    const params = new URLSearchParams();
    if (input.value !== '') params.set('input', input.value);
    if (displayOnly.checked) params.set('display', '1');
    if (!shortcuts.checked) params.set('shortcuts', '0');
    const fragment = params.toString();
    const url = location.href.replace(/#.*$/, '') + (fragment ? '#' + fragment : '');
    if (url !== location.href) history.replaceState(null, '', url);
  }

  // ---- Problem ---------------------------------------------------------------------------------------------

  let problemRange = null;

  // Shows message with [start, end) of the input marked: the input's line that holds it, the range in a
  // <mark>; an end past the input marks the place just after it.
  function showProblem(message, start, end) {
    const value = input.value;
    start = Math.min(start, value.length);
    end = Math.max(Math.min(end, value.length), start);
    problemRange = [start, end];
    const lineStart = value.lastIndexOf('\n', start - 1) + 1;
    let lineEnd = value.indexOf('\n', end > start ? end - 1 : start);
    if (lineEnd < 0) lineEnd = value.length;
    const context = $('problem-context');
    context.textContent = '';
    context.append(value.slice(lineStart, start));
    const mark = document.createElement('mark');
    mark.textContent = end > start ? value.slice(start, end) : ' ';
    context.append(mark, value.slice(end, lineEnd));
    setText('problem-message', message);
    $('problem').hidden = false;
    input.setAttribute('aria-invalid', 'true');
    input.setAttribute('aria-describedby', 'kind problem-message');
  }

  function clearProblem() {
    problemRange = null;
    $('problem').hidden = true;
    input.removeAttribute('aria-invalid');
    input.setAttribute('aria-describedby', 'kind');
  }

  // ---- Results ---------------------------------------------------------------------------------------------

  function showResult(text, hex) {
    shown.text = text;
    shown.hex = hex;
    setText('text', text);
    setText('hex', hex);
    $('result').hidden = false;
  }

  function hideResult() {
    shown.text = shown.hex = '';
    $('result').hidden = true;
    $('walk').hidden = true;
  }

  function cell(row, text, className, name) {
    const td = document.createElement('td');
    td.textContent = text;
    if (className) td.className = className;
    if (name) {
      const span = document.createElement('span');
      span.className = 'name';
      span.textContent = name;
      td.append(span);
    }
    row.append(td);
  }

  const hex2 = (n) => '0x' + n.toString(16).toUpperCase().padStart(2, '0');

  // The walk's records as table rows; returns the malformed record, if any.
  function showWalk(bytes) {
    const body = document.querySelector('#nodes tbody');
    body.textContent = '';
    if (!module.walk) return null;
    const walk = module.walk(bytes, displayOnly.checked, shortcuts.checked);
    let malformed = null;
    for (const r of walk.records) {
      const row = document.createElement('tr');
      row.className = r.mark;
      cell(row, String(r.offset), 'mono');
      cell(row, r.headerRead ? String(r.length) : '–', 'mono');
      cell(row, r.headerRead ? hex2(r.type) : '–', 'mono', r.typeName || '');
      cell(row, r.headerRead ? hex2(r.subType) : '–', 'mono', r.kindName || '');
      cell(row, Core.toHex(bytes.subarray(r.offset, r.offset + r.size)), 'bytes');
      const text = r.mark === 'malformed' ? r.problem
        : r.mark === 'instance-end' ? 'end of instance' : r.mark === 'path-end' ? 'end of path' : r.text;
      cell(row, text, 'text');
      body.append(row);
      if (r.mark === 'malformed') malformed = r;
    }
    $('walk').hidden = walk.records.length === 0;
    return malformed;
  }

  function update() {
    writeFragment();
    if (!module) return;
    const read = Core.classify(input.value);
    clearProblem();
    if (read.kind === 'empty') {
      hideResult();
      setText('kind', 'Paste hex bytes or a path text.');
      return;
    }
    if (read.kind === 'hex' && read.error) {
      hideResult();
      setText('kind', 'Read as hex, which is malformed.');
      showProblem(read.error.message + '.', read.error.start, read.error.end);
      return;
    }
    let bytes;
    if (read.kind === 'hex') {
      bytes = read.bytes;
      setText('kind', 'Read as hex: ' + bytes.length + (bytes.length === 1 ? ' byte.' : ' bytes.'));
    } else {
      const parsed = module.fromText(read.text);
      if (!parsed.ok) {
        hideResult();
        const at = read.offset + parsed.position;
        setText('kind', 'Read as path text, which is malformed.');
        showProblem(parsed.message + ' (column ' + (parsed.position + 1) + ', ' + parsed.status + ').', at, at + 1);
        return;
      }
      bytes = parsed.bytes;
      setText('kind', 'Read as path text: ' + bytes.length + ' bytes.');
    }
    const written = module.toText(bytes, displayOnly.checked, shortcuts.checked);
    const malformed = showWalk(bytes);
    if (!written.ok) {
      shown.text = shown.hex = '';
      $('result').hidden = true;
      const at = written.position;
      const span = read.kind === 'hex' ? read.spans : null;
      const [start, end] = span && at < span.length ? span[at] : [input.value.length, input.value.length];
      const reach = malformed && span ? Math.min(span.length, malformed.offset + malformed.size) - 1 : -1;
      const last = reach > at && span ? span[reach][1] : end;
      showProblem(written.message + ' (byte offset ' + at + ', ' + written.status + ').', start, last);
      return;
    }
    showResult(written.text, Core.toHex(bytes));
  }

  // ---- Controls --------------------------------------------------------------------------------------------

  async function copy(which) {
    const text = shown[which];
    let done = false;
    try {
      await navigator.clipboard.writeText(text);
      done = true;
    } catch (e) {
      const scratch = document.createElement('textarea');
      scratch.value = text;
      document.body.append(scratch);
      scratch.select();
      done = document.execCommand('copy');
      scratch.remove();
    }
    setText('copied', done ? 'Copied.' : 'Could not copy; select the text and copy it by hand.');
  }

  input.addEventListener('input', update);
  displayOnly.addEventListener('change', update);
  shortcuts.addEventListener('change', update);
  window.addEventListener('hashchange', () => { readFragment(); update(); });
  for (const button of document.querySelectorAll('button.copy'))
    button.addEventListener('click', () => copy(button.dataset.copy));
  $('example').addEventListener('click', () => { input.value = EXAMPLE; update(); input.focus(); });
  $('clear').addEventListener('click', () => { input.value = ''; update(); input.focus(); });
  $('problem-select').addEventListener('click', () => {
    if (!problemRange) return;
    input.focus();
    input.setSelectionRange(problemRange[0], Math.max(problemRange[1], problemRange[0]));
  });

  readFragment();
  Core.load(Core.base64Bytes(window.DEVPATH_MODULE_BASE64)).then((loaded) => {
    module = loaded;
    document.body.dataset.ready = 'true';
    update();
  }, (error) => {
    setText('kind', 'The decoder could not start: ' + error.message);
  });
})();
