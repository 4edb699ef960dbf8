// The built page in headless Chromium: typed and pasted inputs from the boot-path corpus, the toggles,
// malformed input with its message and mark, the URL fragment (and large inputs kept out of it), keyboard
// use, load options raw and from efivarfs, a narrow screen, the page opened from the file system, the copy
// buttons, and no request beyond the page's own files (not even for an icon). Expected
// texts for other flags come from the module under node, which module.test.mjs holds to the host build.
// A screenshot of each main state goes to SHOTS_DIR, with the timings in timings.json.
// Usage: node browser.test.mjs WEB_DIR CORPUS SHOTS_DIR
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';
import { launch, serve } from './browser.mjs';
import { readCorpus } from './corpus.mjs';

const [webDir, corpusFile, shotsDir] = process.argv.slice(2);
mkdirSync(shotsDir, { recursive: true });
const Core = createRequire(import.meta.url)(`${webDir}/devpath-core.js`);
const corpus = readCorpus(corpusFile);
const hexBytes = (hex) => Uint8Array.from(hex.match(/../g) || [], (pair) => parseInt(pair, 16));
const EXAMPLE_HEX = '02010c00d041030a0000000001010600021f03120a000000ffff00007fff0400';
const EXAMPLE_TEXT = 'PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)';

let chromium;
let server;
let page;
let nodeModule;
const timings = {};

before(async () => {
  nodeModule = await Core.load(readFileSync(`${webDir}/devpath-module.wasm`));
  server = await serve(webDir);
  chromium = await launch();
  page = await chromium.browser.newPage();
  page.on('pageerror', (error) => { throw error; });
  page.on('request', (request) => {
    const url = request.url();
    assert.ok(url.startsWith(server.origin + '/') || url.startsWith('file://'), `request to ${url}`);
  });
  await open('');
});

after(async () => {
  writeFileSync(`${shotsDir}/timings.json`, JSON.stringify(timings, null, 2) + '\n');
  console.log('timings (ms):', JSON.stringify(timings));
  await chromium?.close();
  await server?.close();
});

async function open(fragment, base = `${server.origin}/index.html`) {
  await page.goto(`${base}${fragment}`);
  await page.waitForSelector('body[data-ready]');
}

async function shot(name) {
  await page.screenshot({ path: `${shotsDir}/${name}.png`, fullPage: true });
}

// Empties the input box, then types (key by key) or pastes (one input event) into it.
async function enter(text, { typed = false } = {}) {
  await page.focus('#input');
  await page.$eval('#input', (input) => { input.value = ''; input.dispatchEvent(new Event('input')); });
  if (typed) await page.keyboard.type(text);
  else await page.keyboard.sendCharacter(text);
}

const view = () => page.evaluate(() => ({
  kind: document.getElementById('kind').textContent,
  text: document.getElementById('result').hidden ? null : document.getElementById('text').textContent,
  hex: document.getElementById('result').hidden ? null : document.getElementById('hex').textContent,
  problem: document.getElementById('problem').hidden ? null : document.getElementById('problem-message').textContent,
  mark: document.getElementById('problem').hidden ? null
    : document.querySelector('#problem-context mark')?.textContent ?? null,
  invalid: document.getElementById('input').getAttribute('aria-invalid'),
  hash: location.hash,
}));

async function setToggles(displayOnly, shortcuts) {
  for (const [id, want] of [['#display-only', displayOnly], ['#shortcuts', shortcuts]])
    if ((await page.$eval(id, (box) => box.checked)) !== want) await page.click(id);
}

test('typed hex decodes to the path text, and the text reads back to the hex', async () => {
  await setToggles(false, true);
  await enter(EXAMPLE_HEX, { typed: true });
  let v = await view();
  assert.equal(v.kind, 'Read as hex: 32 bytes.');
  assert.equal(v.text, EXAMPLE_TEXT);
  assert.equal(v.hex, EXAMPLE_HEX);
  await shot('hex-input');
  await enter(EXAMPLE_TEXT, { typed: true });
  v = await view();
  assert.equal(v.kind, 'Read as path text: 32 bytes.');
  assert.equal(v.hex, EXAMPLE_HEX);
  assert.equal(v.text, EXAMPLE_TEXT);
  await shot('text-input');
});

test('every corpus entry, pasted as hex, as a hexdump and as text, shows its text and bytes', async () => {
  await setToggles(false, true);
  for (const entry of corpus) {
    const where = `${corpusFile}:${entry.line} ${entry.name}`;
    await enter(entry.bytes);
    assert.deepEqual([(await view()).text, (await view()).hex], [entry.text, entry.bytes], `${where} as hex`);
    await enter(entry.text);
    assert.deepEqual([(await view()).text, (await view()).hex], [entry.text, entry.bytes], `${where} as text`);
  }
  // The same bytes as people paste them from tools: xxd, hexdump -C, and spaced 0x bytes over lines.
  const entry = corpus[0];
  const bytes = hexBytes(entry.bytes);
  const rows = [];
  for (let at = 0; at < bytes.length; at += 16) rows.push(bytes.subarray(at, at + 16));
  const ascii = (row) => Array.from(row, (b) => (b >= 32 && b < 127 ? String.fromCharCode(b) : '.')).join('');
  const pairs = (row) => Array.from(row, (b) => b.toString(16).padStart(2, '0'));
  const xxd = rows.map((row, i) => `${(i * 16).toString(16).padStart(8, '0')}: ` +
    pairs(row).join('').match(/.{1,4}/g).join(' ').padEnd(40) + '  ' + ascii(row)).join('\n') + '\n';
  const canonical = rows.map((row, i) => `${(i * 16).toString(16).padStart(8, '0')}  ` +
    (pairs(row).slice(0, 8).join(' ') + '  ' + pairs(row).slice(8).join(' ')).padEnd(49) + ` |${ascii(row)}|`)
    .join('\n') + `\n${bytes.length.toString(16).padStart(8, '0')}\n`;
  const cArray = rows.map((row) => Array.from(row, (b) => '0x' + b.toString(16).toUpperCase()).join(', ')).join(',\n');
  for (const [form, pasted, kind] of [['xxd', xxd, ' (a xxd dump)'], ['hexdump -C', canonical, ' (a hexdump -C dump)'],
    ['0x bytes', cArray, '']]) {
    await enter(pasted);
    const v = await view();
    assert.deepEqual([v.kind, v.text, v.hex], [`Read as hex${kind}: ${bytes.length} bytes.`, entry.text, entry.bytes], form);
  }
  await shot('hexdump-input');
});

// The node table's rows: the row's class and each cell's text, names apart.
const table = () => page.$$eval('#nodes tbody tr', (rows) => rows.map((row) => ({
  className: row.className,
  cells: Array.from(row.cells, (cell) => cell.firstChild?.textContent ?? ''),
  names: Array.from(row.cells, (cell) => cell.querySelector('.name')?.textContent ?? null),
})).map(({ className, cells, names }) => (names.some((n) => n) ? { className, cells, names } : { className, cells })));

test('the node table shows each node, the instance ends and the path end, for the flags chosen', async () => {
  const multi = corpus.find((e) => nodeModule.walk(hexBytes(e.bytes), false, true).records
    .some((r) => r.mark === 'instance-end'));
  assert.ok(multi, 'the corpus has a multi-instance path');
  const hex2 = (n) => '0x' + n.toString(16).toUpperCase().padStart(2, '0');
  for (const [displayOnly, shortcuts] of [[false, true], [true, false]]) {
    await setToggles(displayOnly, shortcuts);
    await enter(multi.bytes);
    const records = nodeModule.walk(hexBytes(multi.bytes), displayOnly, shortcuts).records;
    const expected = records.map((r) => ({
      className: r.mark,
      cells: [String(r.offset), String(r.length), hex2(r.type), hex2(r.subType),
        multi.bytes.slice(2 * r.offset, 2 * (r.offset + r.size)),
        r.mark === 'instance-end' ? 'end of instance' : r.mark === 'path-end' ? 'end of path' : r.text],
      names: ['', '', r.typeName, r.kindName, null, null].map((n, i) => (i < 2 ? null : n)),
    }));
    assert.deepEqual(await table(), expected, `${multi.name} display ${displayOnly} shortcuts ${shortcuts}`);
    assert.equal(records.at(-1).mark, 'path-end');
  }
  await shot('node-table');
  await setToggles(false, true);
});

test('the toggles show the text for their flags and are kept in the fragment', async () => {
  // Entries whose text differs under some flags; the corpus must have some, or the toggles go untested.
  const differing = corpus.filter((e) => [[true, true], [false, false]].some(([d, s]) =>
    nodeModule.toText(hexBytes(e.bytes), d, s).text !== e.text));
  assert.ok(differing.length > 0);
  for (const entry of differing.slice(0, 4)) {
    await enter(entry.bytes);
    for (const [displayOnly, shortcuts] of [[true, true], [true, false], [false, false], [false, true]]) {
      await setToggles(displayOnly, shortcuts);
      const v = await view();
      assert.equal(v.text, nodeModule.toText(hexBytes(entry.bytes), displayOnly, shortcuts).text,
        `${entry.name} display ${displayOnly} shortcuts ${shortcuts}`);
      assert.equal(v.hash.includes('display=1'), displayOnly);
      assert.equal(v.hash.includes('shortcuts=0'), !shortcuts);
    }
  }
  await setToggles(true, false);
  await shot('display-only-no-shortcuts');
  await setToggles(false, true);
});

test('malformed input shows its problem at its place, marked, and no result', async () => {
  // A node whose Length runs past the bytes: the library's message and offset, the node's bytes marked.
  const cut = corpus[0].bytes.slice(0, -2);
  const expected = nodeModule.toText(hexBytes(cut), false, true);
  assert.equal(expected.ok, false);
  await enter(cut);
  let v = await view();
  assert.equal(v.text, null);
  assert.equal(v.invalid, 'true');
  assert.equal(v.problem, `${expected.message} (byte offset ${expected.position}, ${expected.status}).`);
  // The mark covers the malformed node's bytes that are there: the cut-short end node's three.
  assert.equal(v.mark, cut.slice(2 * expected.position));
  const rows = await table();
  const walked = nodeModule.walk(hexBytes(cut), false, true).records;
  assert.equal(rows.length, walked.length);
  assert.deepEqual(rows.at(-1), { className: 'malformed', cells: [String(expected.position), '–', '–', '–',
    cut.slice(2 * expected.position), expected.message] });
  await shot('malformed-hex');

  // A text error: the column the library gives, marked in the input.
  const text = 'PciRoot(0x0)/Pci(0x1F,0x2)/NoSuchNode(1)';
  const parsed = nodeModule.fromText(text);
  assert.equal(parsed.ok, false);
  await enter('  ' + text);
  v = await view();
  assert.equal(v.kind, 'Read as path text, which is malformed.');
  assert.equal(v.problem, `${parsed.message} (column ${parsed.position + 1}, ${parsed.status}).`);
  assert.equal(v.mark, text[parsed.position]);
  await page.click('#problem-select');
  const selected = await page.$eval('#input', (input) => [input.selectionStart, input.selectionEnd]);
  assert.deepEqual(selected, [2 + parsed.position, 3 + parsed.position]);
  await shot('malformed-text');

  // Hex that is not whole bytes: nothing is guessed.
  await enter('7fff040');
  v = await view();
  assert.equal(v.kind, 'Read as hex, which is malformed.');
  assert.equal(v.text, null);
  assert.equal(v.mark, '0');

  // The problem goes away with the fault.
  await enter(EXAMPLE_HEX);
  v = await view();
  assert.deepEqual([v.problem, v.invalid, v.text], [null, null, EXAMPLE_TEXT]);
});

// Strict by default: a typo in a parameter shows strict reading's message (the module's, devpath's) with the
// parameter marked, and no result to copy; "Lenient" shows the library's own reading, labelled as such.
test('a typo is refused with its parameter marked, and Lenient shows what the library reads', async () => {
  await open('');
  await setToggles(false, true);
  const typos = [
    ['PciRoot(0x0)/Pci(300,1)', '300', 'Pci(0x2C,0x1)'],
    ['PciRoot(0x0)/Pci(0x17,0x0)/Sata(0x0,0xFFFF,0x0)/HD(1,GPT,1B4E28BA-2FA1-11D2-883F-B9A76,0x800,0x100000)',
      '1B4E28BA-2FA1-11D2-883F-B9A76', 'HD(1,GPT,00000000-0000-0000-0000-000000000000,0x800,0x100000)'],
    ['IPv4(192.168.1.300)', '192.168.1.300', 'IPv4(0.0.0.0,0x0,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)'],
    ['Uart(115200,8,Q,1)', 'Q', 'Uart(115200,8,D,1)'],
  ];
  for (const [text, typo, lenientNode] of typos) {
    const expected = nodeModule.fromText(text);
    assert.ok(expected.strict, text);
    await enter(text);
    let v = await view();
    assert.equal(v.kind, 'Read as path text, strictly: a parameter is not taken as typed.', text);
    assert.equal(v.problem, `column ${expected.position + 1}: ${expected.message}`);
    assert.match(v.problem, new RegExp(`^column \\d+: parameter ${expected.strict.parameter} of ${expected.strict.keyword}: '`));
    assert.equal(v.mark, typo);
    assert.equal(v.text, null, 'no result and no Copy');
    assert.equal(await page.$eval('button.copy', (b) => b.offsetParent), null);
    if (text === typos[0][0]) await shot('strict-typo');

    await page.click('#lenient');
    v = await view();
    assert.equal(v.problem, null);
    assert.match(v.kind, /^Read as path text leniently, as the library's own reader reads it: \d+ bytes\.$/);
    assert.ok(v.text.endsWith(lenientNode), `${text}: ${v.text}`);
    assert.match(v.hash, /lenient=1/);
    await page.click('#lenient');
  }
  // No false refusal: an EISA ID of other letters than PNP is taken as typed.
  await enter('Acpi(HWP0002,0x0)');
  assert.equal((await view()).hex, '02010c00f0220200000000007fff0400');
});

test('the URL fragment brings back the same view, and its text stays text', async () => {
  await enter('  ' + corpus[1].text);
  await setToggles(true, false);
  const before = await view();
  const link = await page.evaluate(() => location.href);
  await page.goto('about:blank');
  await page.goto(link);
  await page.waitForSelector('body[data-ready]');
  assert.deepEqual(await view(), before);
  assert.equal(await page.$eval('#input', (input) => input.value), '  ' + corpus[1].text);
  await setToggles(false, true);

  // A hand-made link with the hex alone, and one whose fragment is not valid percent-encoding.
  await open('#' + EXAMPLE_HEX);
  assert.equal((await view()).text, EXAMPLE_TEXT);
  assert.equal((await view()).hash, '#input=' + EXAMPLE_HEX);
  await open('#%E0%A4%A');
  assert.equal(await page.$eval('#input', (input) => input.value), '%E0%A4%A');

  // Markup in a fragment is input text: shown as typed, never made into elements.
  const markup = '<img src=x onerror="document.title=1">Pci(0x1,0x0)';
  await open('#input=' + encodeURIComponent(markup));
  assert.equal(await page.$eval('#input', (input) => input.value), markup);
  assert.equal(await page.$$eval('img', (images) => images.length), 0);
  assert.match((await view()).problem, /column/);
  assert.equal(await page.$eval('#problem-context', (pre) => pre.textContent), markup);
});

test('keyboard alone: Tab reaches the controls, Space toggles, Enter copies', async () => {
  await open('');
  const context = chromium.browser.defaultBrowserContext();
  await context.overridePermissions(server.origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await page.focus('#input');
  await page.keyboard.sendCharacter(EXAMPLE_HEX);
  const order = [];
  for (let i = 0; i < 8; ++i) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.dataset.copy));
  }
  // The "read as" radio buttons are one stop, as a group is.
  assert.deepEqual(order, ['example', 'clear', 'as-path', 'display-only', 'shortcuts', 'lenient', 'text', 'hex']);
  await page.keyboard.down('Shift');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'shortcuts');
  await page.keyboard.press('Space');
  assert.equal((await view()).text, nodeModule.toText(hexBytes(EXAMPLE_HEX), false, false).text);
  await page.keyboard.press('Space');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('copied').textContent !== '');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), EXAMPLE_TEXT);
});

test('readable on a narrow screen: nothing wider than the screen but the table\'s own scroller', async () => {
  await page.setViewport({ width: 360, height: 740 });
  await open('#input=' + corpus[0].bytes);
  const width = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
  assert.ok(width[0] <= width[1], `page ${width[0]} px wide on a ${width[1]} px screen`);
  await shot('narrow');
  await page.setViewport({ width: 1000, height: 800 });
});

// A load option's bytes: Attributes, FilePathListLength, the NUL-terminated UTF-16 description, the paths,
// the optional data; with efivarfs, the variable's 4 attribute bytes first.
function loadOptionHex({ attributes, description, paths, optional = '', efivarfs = false }) {
  const le = (value, size) => Array.from({ length: size }, (_, i) => ((value >>> (8 * i)) & 0xff).toString(16).padStart(2, '0')).join('');
  const list = paths.join('');
  const text = Array.from(description + '\0', (c) => le(c.charCodeAt(0), 2)).join('');
  return (efivarfs ? le(7, 4) : '') + le(attributes, 4) + le(list.length / 2, 2) + text + list + optional;
}

// The view of a load option: its fields, each path's title, text and node rows, and the optional data.
const optionView = () => page.evaluate(() => ({
  shown: !document.getElementById('option').hidden,
  fields: Array.from(document.querySelectorAll('#option-fields dt'), (dt) => [dt.textContent, dt.nextElementSibling.textContent]),
  paths: Array.from(document.querySelectorAll('#option-paths .option-path'), (block) => ({
    title: block.querySelector('h3').textContent,
    text: block.querySelector('output').textContent,
    rows: block.querySelectorAll('tbody tr').length,
    offsets: Array.from(block.querySelectorAll('tbody tr'), (row) => row.cells[0].textContent),
  })),
  data: document.getElementById('option-data').textContent,
  problem: document.getElementById('problem').hidden ? null : document.getElementById('problem-message').textContent,
}));

async function readAs(which) {
  await page.click(`#as-${which}`);
}

test('a load option, raw or as an efivarfs file, shows its fields, its paths with their nodes, its data', async () => {
  for (const width of [1280, 360]) {
    await page.setViewport({ width, height: 900 });
    await open('');
    const [first, second] = [corpus[0], corpus[1]];
    const optional = Array.from('opt', (c) => c.charCodeAt(0).toString(16).padStart(2, '0') + '00').join('');
    const raw = loadOptionHex({ attributes: 0x109, description: 'Disk \u00e9', paths: [first.bytes, second.bytes], optional });
    await readAs('option');
    await enter(raw);
    let v = await optionView();
    assert.equal(v.shown, true);
    assert.equal(v.problem, null);
    const listOffset = 6 + 2 * 'Disk \u00e9\0'.length;
    assert.deepEqual(v.fields, [
      ['Attributes', '0x00000109 (active, hidden, category application)'],
      ['Description', 'Disk \u00e9'],
      ['File path list', `${(first.bytes.length + second.bytes.length) / 2} bytes at byte offset ${listOffset}, 2 paths`],
    ]);
    assert.deepEqual(v.paths.map((p) => p.text), [first.text, second.text]);
    const firstRecords = nodeModule.walk(hexBytes(first.bytes), false, true).records;
    assert.equal(v.paths[0].rows, firstRecords.length);
    assert.equal(v.paths[0].title, `Path 1: ${first.bytes.length / 2} bytes at byte offset ${listOffset}`);
    // Node offsets count from the start of the option, as every problem's does.
    assert.deepEqual(v.paths[1].offsets.slice(0, 1), [String(listOffset + first.bytes.length / 2)]);
    assert.match(v.data, /Optional data: 6 bytes at byte offset \d+As hex6f00700074 ?00As textopt/);
    assert.ok((await page.evaluate(() => location.hash)).includes('as=option'));
    await shot(`load-option-${width}`);

    // The same option as its efivarfs file, pasted as xxd prints it, as the page's intro invites.
    const file = hexBytes(loadOptionHex({ attributes: 1, description: 'Boot', paths: [first.bytes], efivarfs: true }));
    const xxd = [];
    for (let at = 0; at < file.length; at += 16) {
      const row = file.subarray(at, at + 16);
      const pairs = Array.from(row, (b) => b.toString(16).padStart(2, '0')).join('');
      const ascii = Array.from(row, (b) => (b >= 32 && b < 127 ? String.fromCharCode(b) : '.')).join('');
      xxd.push(`${at.toString(16).padStart(8, '0')}: ${pairs.match(/.{1,4}/g).join(' ').padEnd(40)}  ${ascii}`);
    }
    // Read as a device path, the page says what the bytes are instead.
    await readAs('path');
    await enter(xxd.join('\n') + '\n');
    assert.match((await view()).problem, /These bytes read as a Boot#### file from efivarfs: choose that/);
    await readAs('efivarfs');
    v = await optionView();
    assert.deepEqual(v.fields.slice(0, 2), [
      ['Variable attributes', '0x00000007 (non-volatile, boot-service access, runtime access)'],
      ['Attributes', '0x00000001 (active, category boot)'],
    ]);
    assert.deepEqual(v.paths.map((p) => p.text), [first.text]);
    assert.equal(v.data, 'Optional data: none');
    const width2 = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
    assert.ok(width2[0] <= width2[1], `page ${width2[0]} px wide on a ${width2[1]} px screen`);
    await shot(`load-option-efivarfs-${width}`);

    // Read as a plain option instead, the file's attribute bytes make a list length that runs past the end:
    // the problem is told with its byte offset and marked.
    await readAs('option');
    v = await optionView();
    assert.equal(v.shown, false);
    const expected = nodeModule.loadOption(file, false);
    assert.equal(expected.ok, false);
    assert.equal(v.problem, `${expected.message} (byte offset ${expected.position}, ${expected.status}).`);
    assert.equal((await view()).invalid, 'true');
    await shot(`load-option-malformed-${width}`);
    await readAs('path');
  }
  await page.setViewport({ width: 1000, height: 800 });
});

test('narrow screens show each node as a block, with nothing off screen', async () => {
  const long = corpus.reduce((a, b) => (b.bytes.length > a.bytes.length ? b : a));
  for (const width of [1280, 360]) {
    await page.setViewport({ width, height: 800 });
    await open('#input=' + long.bytes);
    assert.equal((await view()).text, long.text);
    const layout = await page.evaluate(() => {
      const cells = Array.from(document.querySelectorAll('#nodes td'));
      return {
        page: document.documentElement.scrollWidth,
        screen: window.innerWidth,
        right: Math.max(...cells.map((c) => c.getBoundingClientRect().right)),
        header: getComputedStyle(document.querySelector('#nodes thead')).display,
        label: getComputedStyle(cells[5], '::before').content,
        tallest: Math.max(...Array.from(document.querySelectorAll('#nodes tr'), (r) => r.getBoundingClientRect().height)),
      };
    });
    assert.ok(layout.page <= layout.screen, `page ${layout.page} px wide on a ${layout.screen} px screen`);
    if (width === 360) {
      assert.ok(layout.right <= layout.screen, `a cell ends at ${layout.right} px on a ${layout.screen} px screen`);
      assert.equal(layout.header, 'none');
      assert.equal(layout.label, '"Text"');
    } else {
      assert.equal(layout.header, 'table-header-group');
    }
    assert.ok(layout.tallest < 400, `a node's row is ${layout.tallest} px tall`);
    await shot(`node-table-${width}`);
  }
  await page.setViewport({ width: 1000, height: 800 });
});

test('a large input stays out of the URL, and the page says so', async () => {
  await open('');
  const node = '01010600001f';
  const large = node.repeat(2000) + '7fff0400';
  await enter(large);
  let state = await page.evaluate(() => ({ hash: location.hash, note: document.getElementById('link-note').hidden }));
  assert.equal(state.hash, '');
  assert.equal(state.note, false);
  assert.equal((await view()).kind, `Read as hex: ${large.length / 2} bytes.`);
  await setToggles(true, true);
  state = await page.evaluate(() => ({ hash: location.hash, note: document.getElementById('link-note').textContent }));
  assert.equal(state.hash, '#display=1');
  assert.match(state.note, /larger than 4 KB/);
  await shot('large-input');
  await setToggles(false, true);
  await enter(EXAMPLE_HEX);
  state = await page.evaluate(() => ({ hash: location.hash, note: document.getElementById('link-note').hidden }));
  assert.deepEqual(state, { hash: '#input=' + EXAMPLE_HEX, note: true });
});

test('opened from the file system it works the same', async () => {
  await open('#input=' + EXAMPLE_HEX, `file://${webDir}/index.html`);
  assert.equal((await view()).text, EXAMPLE_TEXT);
});

test('timing: a 100-node path and one keystroke', async () => {
  await open('');
  const nodes = '02010c00d041030a00000000' + '01010600001f'.repeat(98) + '7fff0400';
  const measure = (value) => page.evaluate((value) => {
    const input = document.getElementById('input');
    const start = performance.now();
    input.value = value;
    input.dispatchEvent(new Event('input'));
    return performance.now() - start;
  }, value);
  await measure(nodes); // first run compiles
  const runs = [];
  for (let i = 0; i < 5; ++i) runs.push(await measure(i % 2 ? nodes : nodes.replace(/0400$/, '0400 ')));
  assert.equal((await view()).kind, 'Read as hex: 604 bytes.');
  timings.decode100Nodes = Math.min(...runs);
  const keys = [];
  await page.focus('#input');
  for (let i = 0; i < 10; ++i) {
    // From the key's event to the end of the page's update, which runs in the input event's handler.
    await page.evaluate(() => {
      const input = document.getElementById('input');
      input.addEventListener('keydown', () => { window.keyStart = performance.now(); }, { once: true });
      input.addEventListener('input', () => { window.keyTime = performance.now() - window.keyStart; }, { once: true });
    });
    await page.keyboard.press(i % 2 ? 'Backspace' : ' ');
    keys.push(await page.evaluate(() => window.keyTime));
  }
  timings.keystroke100Nodes = Math.min(...keys);
  timings.moduleBytes = readFileSync(`${webDir}/devpath-module.wasm`).length;
  assert.ok(timings.decode100Nodes < 500, `${timings.decode100Nodes} ms`);
});

test('no request went beyond the page\'s own files', () => {
  const files = new Set(['/index.html', '/devpath.css', '/devpath-module.js', '/devpath-core.js', '/devpath-page.js']);
  assert.ok(server.requests.length > 0);
  // The icon is inline, so the browser asks for no /favicon.ico.
  for (const url of server.requests) assert.ok(files.has(url.replace(/[?#].*$/, '')), url);
});
