// The page: reads the input box as hex or path text on every change, shows the path text, the bytes and the
// node table (or, for a load option, its fields and each of its paths), or the problem at its place in the
// input. Path text is read strictly unless "Lenient" is on. The toggles, and the input unless it is large, live in the URL fragment. What the user pastes only
// ever becomes text nodes (textContent), never markup.
(function () {
  'use strict';
  const Core = window.DevicePathCore;
  const $ = (id) => document.getElementById(id);
  const input = $('input');
  const displayOnly = $('display-only');
  const shortcuts = $('shortcuts');
  const lenient = $('lenient');
  const readAs = () => document.querySelector('input[name="as"]:checked').value;
  // Inputs longer than this stay out of the URL: a link of megabytes is slow to share and to open, and may be
  // cut short on the way.
  const LINK_LIMIT = 4096;
  const EXAMPLE = '02010c00d041030a0000000001010600021f03120a000000ffff00007fff0400';
  let module = null;
  const shown = { text: '', hex: '' };

  function setText(id, text) { $(id).textContent = text; }

  // ---- URL fragment: #input=...&display=1&shortcuts=0&lenient=1&as=option ----------------------------------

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
    lenient.checked = params.get('lenient') === '1';
    const as = ['option', 'efivarfs'].includes(params.get('as')) ? params.get('as') : 'path';
    $('as-' + as).checked = true;
  }

  function writeFragment() {
    const params = new URLSearchParams();
    const large = input.value.length > LINK_LIMIT;
    if (input.value !== '' && !large) params.set('input', input.value);
    if (displayOnly.checked) params.set('display', '1');
    if (!shortcuts.checked) params.set('shortcuts', '0');
    if (lenient.checked) params.set('lenient', '1');
    if (readAs() !== 'path') params.set('as', readAs());
    $('link-note').hidden = !large;
    setText('link-note', large ? 'This input is larger than 4 KB, so the page\'s link (its URL) keeps only the '
      + 'settings, not the input: share the input itself.' : '');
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

  const COLUMNS = ['Offset', 'Length', 'Type', 'SubType', 'Bytes', 'Text'];

  // A cell of the node table; data-label names its column for the narrow layout, where each row is a block.
  function cell(row, text, className, name) {
    const td = document.createElement('td');
    td.textContent = text;
    td.dataset.label = COLUMNS[row.cells.length];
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

  // The walk's records of bytes as rows of body, offsets counted from base; returns the walk.
  function fillNodes(body, bytes, base) {
    body.textContent = '';
    const walk = module.walk(bytes, displayOnly.checked, shortcuts.checked);
    for (const r of walk.records) {
      const row = document.createElement('tr');
      row.className = r.mark;
      cell(row, String(base + r.offset), 'mono');
      cell(row, r.headerRead ? String(r.length) : '–', 'mono');
      cell(row, r.headerRead ? hex2(r.type) : '–', 'mono', r.typeName || '');
      cell(row, r.headerRead ? hex2(r.subType) : '–', 'mono', r.kindName || '');
      cell(row, Core.toHex(bytes.subarray(r.offset, r.offset + r.size)), 'bytes');
      const text = r.mark === 'malformed' ? r.problem
        : r.mark === 'instance-end' ? 'end of instance' : r.mark === 'path-end' ? 'end of path' : r.text;
      cell(row, text, 'text');
      body.append(row);
    }
    return walk;
  }

  // The walk's records as the node table's rows; returns the malformed record, if any.
  function showWalk(bytes) {
    const walk = fillNodes(document.querySelector('#nodes tbody'), bytes, 0);
    $('walk').hidden = walk.records.length === 0;
    return walk.records.find((r) => r.mark === 'malformed') || null;
  }

  // A node table like the page's own, for one path of a load option.
  function nodeTable(bytes, base, label) {
    const scroll = document.createElement('div');
    scroll.className = 'table-scroll';
    const table = document.createElement('table');
    table.className = 'nodes';
    table.setAttribute('aria-label', label);
    const head = document.createElement('thead');
    const headRow = document.createElement('tr');
    for (const name of COLUMNS) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = name;
      headRow.append(th);
    }
    head.append(headRow);
    const body = document.createElement('tbody');
    table.append(head, body);
    scroll.append(table);
    fillNodes(body, bytes, base);
    return scroll;
  }

  // ---- Load option -----------------------------------------------------------------------------------------

  const hex8 = (n) => '0x' + (n >>> 0).toString(16).toUpperCase().padStart(8, '0');

  function words(value, known) {
    const names = known.filter(([bit]) => (value & bit) !== 0).map(([, name]) => name);
    const rest = known.reduce((left, [bit]) => left & ~bit, value) >>> 0;
    return [names, rest];
  }

  function attributeWords(value) {
    const [names, rest] = words(value & ~0x1f00, [[0x1, 'active'], [0x2, 'force reconnect'], [0x8, 'hidden']]);
    const category = value & 0x1f00;
    names.push('category ' + (category === 0 ? 'boot' : category === 0x100 ? 'application' : hex8(category)));
    if (rest) names.push('other bits ' + hex8(rest));
    return names.join(', ');
  }

  function variableAttributeWords(value) {
    const [names, rest] = words(value, [[0x1, 'non-volatile'], [0x2, 'boot-service access'], [0x4, 'runtime access']]);
    if (rest) names.push('other bits ' + hex8(rest));
    return names.join(', ') || 'none';
  }

  function field(list, name, value, className) {
    const dt = document.createElement('dt');
    dt.textContent = name;
    const dd = document.createElement('dd');
    dd.textContent = value;
    if (className) dd.className = className;
    list.append(dt, dd);
  }

  function hideOption() {
    $('option').hidden = true;
    $('option-fields').textContent = $('option-paths').textContent = $('option-data').textContent = '';
  }

  // The option's fields and each of its paths with its text and node table; returns the first problem of a
  // path as { message, position } (byte offset in the input's bytes), or null.
  function showOption(option) {
    const fields = $('option-fields');
    hideOption();
    if (option.variableAttributes !== null) {
      field(fields, 'Variable attributes', hex8(option.variableAttributes) + ' ('
        + variableAttributeWords(option.variableAttributes) + ')', 'mono');
    }
    field(fields, 'Attributes', hex8(option.attributes) + ' (' + attributeWords(option.attributes) + ')', 'mono');
    field(fields, 'Description', option.description);
    field(fields, 'File path list', option.listLength + ' bytes at byte offset ' + option.listOffset + ', '
      + option.paths.length + (option.paths.length === 1 ? ' path' : ' paths'));
    let problem = null;
    option.paths.forEach((path, i) => {
      const block = document.createElement('div');
      block.className = 'option-path';
      const title = document.createElement('h3');
      title.textContent = `Path ${i + 1}: ${path.bytes.length} bytes at byte offset ${path.offset}`;
      const written = module.toText(path.bytes, displayOnly.checked, shortcuts.checked);
      const text = document.createElement('output');
      if (written.ok) {
        text.textContent = written.text;
      } else {
        const at = path.offset + written.position;
        text.textContent = `${written.message} (byte offset ${at}, ${written.status}).`;
        text.className = 'bad';
        problem = problem || { message: written.message, status: written.status, position: at };
      }
      block.append(title, text, nodeTable(path.bytes, path.offset, `Nodes of path ${i + 1}`));
      $('option-paths').append(block);
    });
    const data = $('option-data');
    const head = document.createElement('h3');
    head.textContent = option.optionalData.length === 0 ? 'Optional data: none'
      : `Optional data: ${option.optionalData.length} bytes at byte offset ${option.optionalOffset}`;
    data.append(head);
    if (option.optionalData.length !== 0) {
      const list = document.createElement('dl');
      field(list, 'As hex', Core.toHex(option.optionalData), 'mono bytes');
      field(list, 'As text', option.optionalText === null ? 'not printable text' : option.optionalText,
        option.optionalText === null ? 'muted' : '');
      data.append(list);
    }
    $('option').hidden = false;
    return problem;
  }

  // Marks byte offset at (and up to the byte before reach) in the input through the hex spans.
  function showByteProblem(message, read, at, reach) {
    const span = read.kind === 'hex' ? read.spans : null;
    const [start, end] = span && at < span.length ? span[at] : [input.value.length, input.value.length];
    const last = reach > at && span ? span[Math.min(span.length, reach) - 1][1] : end;
    showProblem(message, start, last);
  }

  function updateOption(read) {
    hideResult();
    if (read.kind === 'text') {
      hideOption();
      setText('kind', 'A load option is read from hex bytes; this input is text.');
      showProblem('Not hex: paste the variable\'s bytes, for example as a hexdump -C or xxd dump.', read.offset,
        read.offset + 1);
      return;
    }
    const bytes = read.bytes;
    const efivarfs = readAs() === 'efivarfs';
    setText('kind', `Read as hex: ${bytes.length} bytes, as ${efivarfs ? 'an efivarfs file' : 'a load option'}.`);
    const option = module.loadOption(bytes, efivarfs);
    if (!option.ok) {
      hideOption();
      showByteProblem(`${option.message} (byte offset ${option.position}, ${option.status}).`, read, option.position,
        bytes.length);
      return;
    }
    const problem = showOption(option);
    if (problem) {
      showByteProblem(`${problem.message} (byte offset ${problem.position}, ${problem.status}).`, read,
        problem.position, problem.position + 1);
    }
  }

  // Hex that is no sound path but a sound load option was most likely pasted from a boot variable: say so.
  function optionHint(read) {
    if (read.kind !== 'hex') return '';
    if (module.loadOption(read.bytes, true).ok) {
      return ' These bytes read as a Boot#### file from efivarfs: choose that under "Read the bytes as".';
    }
    if (module.loadOption(read.bytes, false).ok) {
      return ' These bytes read as a load option: choose that under "Read the bytes as".';
    }
    return '';
  }

  function update() {
    writeFragment();
    if (!module) return;
    const read = module.classify(input.value);
    clearProblem();
    if (read.kind === 'empty') {
      hideResult();
      hideOption();
      setText('kind', 'Paste hex bytes or a path text.');
      return;
    }
    if (read.kind === 'hex' && read.error) {
      hideResult();
      hideOption();
      setText('kind', 'Read as hex, which is malformed.');
      showProblem(read.error.message + '.', read.error.start, read.error.end);
      return;
    }
    if (readAs() !== 'path') {
      updateOption(read);
      return;
    }
    hideOption();
    let bytes;
    if (read.kind === 'hex') {
      bytes = read.bytes;
      setText('kind', 'Read as hex' + (read.form === 'plain' ? '' : ` (a ${read.form} dump)`) + ': ' + bytes.length
        + (bytes.length === 1 ? ' byte.' : ' bytes.'));
    } else {
      const parsed = module.fromText(read.text, { strict: !lenient.checked });
      if (!parsed.ok && parsed.strict) {
        // Nothing to copy: the bytes would not be what was typed.
        hideResult();
        setText('kind', 'Read as path text, strictly: a parameter is not taken as typed.');
        // Worded as devpath words it.
        showProblem('column ' + (parsed.position + 1) + ': ' + parsed.message, read.offset + parsed.strict.start,
          read.offset + parsed.strict.end);
        return;
      }
      if (!parsed.ok) {
        hideResult();
        const at = read.offset + parsed.position;
        setText('kind', 'Read as path text, which is malformed.');
        showProblem(parsed.message + ' (column ' + (parsed.position + 1) + ', ' + parsed.status + ').', at, at + 1);
        return;
      }
      bytes = parsed.bytes;
      setText('kind', (lenient.checked ? 'Read as path text leniently, as the library\'s own reader reads it: '
        : 'Read as path text: ') + bytes.length + ' bytes.');
    }
    const written = module.toText(bytes, displayOnly.checked, shortcuts.checked);
    const malformed = showWalk(bytes);
    if (!written.ok) {
      shown.text = shown.hex = '';
      $('result').hidden = true;
      const at = written.position;
      const reach = malformed ? malformed.offset + malformed.size : -1;
      showByteProblem(written.message + ' (byte offset ' + at + ', ' + written.status + ').' + optionHint(read),
        read, at, reach);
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
  lenient.addEventListener('change', update);
  for (const radio of document.querySelectorAll('input[name="as"]')) radio.addEventListener('change', update);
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
