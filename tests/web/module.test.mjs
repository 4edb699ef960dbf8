// The wasm32 module under node against the host build: every case web-reference prints over the boot-path
// corpus (the entries, broken paths and typos made from them) must give exactly the host's result, success or
// failure, status, position and message (strict reading's too), and for the walk every record; and the module's pool must hold no
// block afterwards.
// Usage: node module.test.mjs WEB_DIR WEB_REFERENCE CORPUS
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { createRequire } from 'node:module';
import test from 'node:test';
import { readCorpus } from './corpus.mjs';

const [webDir, reference, corpusFile] = process.argv.slice(2);
const Core = createRequire(import.meta.url)(`${webDir}/devpath-core.js`);
const hexBytes = (hex) => Uint8Array.from(hex.match(/../g) || [], (pair) => parseInt(pair, 16));
const EXAMPLE = '02010c00d041030a0000000001010600021f03120a000000ffff00007fff0400';
const status = (code) => code.toString(16).padStart(16, '0');

const cases = execFileSync(reference, [corpusFile], { encoding: 'utf8', maxBuffer: 64 << 20 })
  .trimEnd().split('\n').map((line) => {
    const [name, operation, input, outcome, ...rest] = line.split('\t');
    return { name, operation, input, outcome, rest };
  });

test('the reference covers every corpus entry, read by the page tests\' reader too', () => {
  const entries = readCorpus(corpusFile);
  const named = new Set(cases.map((c) => c.name));
  assert.deepEqual(entries.map((e) => e.name).filter((n) => named.has(n)), entries.map((e) => e.name));
  assert.ok(cases.length >= entries.length * 5, `${cases.length} cases`);
});

test('the module gives the host build\'s result for every case', async () => {
  const module = await Core.load(readFileSync(`${webDir}/devpath-module.wasm`));
  const before = module.liveBlocks();
  let compared = 0;
  for (const c of cases) {
    const [operation, flags] = c.operation.split(/-(?=[01]{2}$)/);
    const [displayOnly, shortcuts] = [flags?.[0] === '1', flags?.[1] === '1'];
    let shown;
    if (operation === 'walk') {
      const got = module.walk(hexBytes(c.input), displayOnly, shortcuts);
      const records = got.records.map((r) => [r.offset, r.size, r.length, r.type, r.subType,
        ['node', 'instance-end', 'path-end', 'malformed'].indexOf(r.mark), Number(r.generic), Number(r.headerRead),
        r.typeName ?? '~', r.kindName ?? '~', r.text ?? '~', r.problem ?? '~'].map((f) => `${f}\x1f`).join('')).join('\x1e');
      shown = got.ok ? ['ok', records] : ['error', status(got.code), String(got.position), got.message, records];
    } else {
      const reading = operation.startsWith('from-text');
      const got = reading ? module.fromText(c.input, { strict: operation === 'from-text-strict' })
        : module.toText(hexBytes(c.input), displayOnly, shortcuts);
      shown = got.strict ? ['strict', String(got.position), got.message]
        : !got.ok ? ['error', status(got.code), String(got.position), got.message]
          : ['ok', reading ? Core.toHex(got.bytes) : got.text];
    }
    assert.deepEqual(shown, [c.outcome, ...c.rest], `${c.name} ${c.operation} ${c.input}`);
    ++compared;
  }
  assert.ok(cases.some((c) => c.outcome === 'error') && cases.some((c) => c.outcome === 'ok'));
  assert.ok(cases.some((c) => c.operation.startsWith('walk') && c.outcome === 'error'));
  assert.ok(cases.some((c) => c.operation === 'from-text-strict' && c.outcome === 'strict'));
  // The last conversion's output stays until the next call, which frees it.
  assert.ok(module.liveBlocks() <= before + 1, `${module.liveBlocks()} live blocks after ${compared} cases`);
  module.fromText('Pci(0x0,0x0)/');
  module.walk(hexBytes(EXAMPLE), false, true);
  module.toText(new Uint8Array(0), false, false);
  assert.equal(module.liveBlocks(), before, 'blocks left behind');
});

test('the module grows its memory for a path far larger than its first pages', async () => {
  const module = await Core.load(readFileSync(`${webDir}/devpath-module.wasm`));
  const node = '01010600001f';
  const path = hexBytes(node.repeat(40000) + '7fff0400');  // 240 KB of Pci nodes, past the size limit
  const text = module.toText(path, false, true);
  assert.ok(text.ok, text.message);
  assert.equal(text.text, Array(40000).fill('Pci(0x1F,0x0)').join('/'));
});

// The page reads hex with the module's reader, devpath's own: the same table of cases as tests/paths.
test('the module reads pasted hex as devpath does, over the shared table', async () => {
  const module = await Core.load(readFileSync(`${webDir}/devpath-module.wasm`));
  const unescape = (text) => text.replace(/\\(x[0-9a-fA-F]{2}|.)/g, (_, e) => (e[0] === 'x'
    ? String.fromCharCode(parseInt(e.slice(1), 16)) : { n: '\n', r: '\r', t: '\t' }[e] ?? e));
  const forms = ['plain', 'xxd', 'canonical'];
  const faults = { 1: 'not-hex', 2: 'not-dump-line', 3: 'odd-digits', 4: 'half-byte' };
  const lines = readFileSync(join(dirname(corpusFile), 'HexTexts.txt'), 'utf8').split('\n');
  let count = 0;
  lines.forEach((line, i) => {
    if (line === '' || line.startsWith('#')) return;
    const [input, expected] = line.split('\t');
    const r = module.readHexText(unescape(input));
    const got = r.ok ? `bytes ${forms[r.form]}${r.bytes.length ? ' ' + Core.toHex(r.bytes) : ''}`
      : `fault ${faults[r.fault]} ${r.position}`;
    assert.equal(got, expected, `HexTexts.txt:${i + 1}: ${input}`);
    ++count;
  });
  assert.ok(count > 20);
  // The page's view of it: an input that is no hex is text; spans place each byte in the input.
  assert.equal(module.classify('Pci(0x0,0x1)').kind, 'text');
  assert.equal(module.classify('0x7, 0xab').kind, 'hex');
  assert.deepEqual(module.classify('0x7, 0xab').spans, [[2, 3], [7, 9]]);
  assert.equal(module.classify('7fff 040').error.message, 'Odd number of hex digits');
  assert.equal(module.classify('7fff\u00e9').kind, 'text');
});

// The load option view runs the load-option code of paths/: the bytes devpath make-load-option writes
// decode to the same fields, and a cut-short option fails where the host build says.
test('the module decodes a load option with the host build\'s load-option code', async () => {
  const module = await Core.load(readFileSync(`${webDir}/devpath-module.wasm`));
  const before = module.liveBlocks();
  const decoded = module.loadOption(hexBytes('090100000800410042000000' + '7f0104007fff0400' + '6f007000'), false);
  assert.ok(decoded.ok, decoded.message);
  assert.deepEqual([decoded.attributes, decoded.description, decoded.listOffset, decoded.listLength],
    [0x109, 'AB', 12, 8]);
  assert.deepEqual(decoded.paths.map((p) => [p.offset, Core.toHex(p.bytes)]), [[12, '7f0104007fff0400']]);
  assert.equal(decoded.optionalText, 'op');
  const prefixed = module.loadOption(hexBytes('07000000090100000800410042000000' + '7f0104007fff0400'), true);
  assert.deepEqual([prefixed.variableAttributes, prefixed.listOffset, prefixed.optionalData.length], [7, 16, 0]);
  const cut = module.loadOption(hexBytes('0901000008004100420000007f010400'), false);
  assert.deepEqual([cut.ok, cut.position], [false, 4]);
  assert.match(cut.message, /FilePathListLength runs past the end/);
  assert.ok(module.liveBlocks() <= before + 1);
});

// A call that traps inside the module (here an address past the end of its memory, read after the library
// allocated its text) leaves nothing behind once the module is entered again; text holding a lone surrogate
// is refused, as devpath refuses it in UTF-8.
test('a trapped call leaks no block, and a lone surrogate is refused', async () => {
  const { instance } = await WebAssembly.instantiate(readFileSync(`${webDir}/devpath-module.wasm`), {});
  const module = Core.wrap(instance);
  assert.ok(module.toText(hexBytes('7fff0400'), false, false).ok);
  const before = module.liveBlocks();
  assert.throws(() => instance.exports.dp_to_text(0xffffff00, 64, 0, 0), WebAssembly.RuntimeError);
  assert.equal(module.liveBlocks(), before - 1, 'the trapped call\'s block, and the last output, are released');
  const lone = module.fromText('\\EFI\\a\ud800');
  assert.deepEqual([lone.ok, lone.position, lone.message], [false, 6, 'unpaired UTF-16 surrogate U+D800 in the text']);
  const pair = module.fromText('\\EFI\\\u{1F600}');
  assert.equal(Core.toHex(pair.bytes), '04041400' + '5c004500460049005c003dd800de0000' + '7fff0400');
  assert.equal(module.toText(pair.bytes, false, false).text, '\\EFI\\\u{1F600}');
});
