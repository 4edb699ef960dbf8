// What the page and the node tests share: reading pasted input as hex or path text, and the calls into the
// wasm32 module. Loaded as a classic script in the page (DevicePathCore) and with require() under node.
(function (root, factory) {
  if (typeof module === 'object' && module.exports) module.exports = factory();
  else root.DevicePathCore = factory();
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict';

  // ---- Input ----------------------------------------------------------------------------------------------

  const HEX_DIGIT = /[0-9A-Fa-f]/;
  // A dump line: an offset, then the hex columns, then (optionally) the ASCII column. xxd writes "offset: "
  // and separates the ASCII column by two spaces; hexdump -C writes "offset  " and the ASCII column
  // between bars.
  const XXD_LINE = /^\s*[0-9A-Fa-f]{4,}:\s/;
  const CANONICAL_LINE = /^\s*[0-9A-Fa-f]{4,}\s\s[0-9A-Fa-f]{2}(\s|$)/;
  const OFFSET_ONLY = /^\s*[0-9A-Fa-f]{4,}:?\s*$/;

  // The part of one dump line that holds bytes: [start, end) within the line, or null when the line is not
  // of that dump's form.
  function dumpColumns(line, form) {
    if (OFFSET_ONLY.test(line)) return [0, 0];
    if (form === 'xxd') {
      const m = XXD_LINE.exec(line);
      if (!m) return null;
      const start = m[0].length;
      const ascii = line.indexOf('  ', start);
      return [start, ascii < 0 ? line.length : ascii];
    }
    const m = /^\s*[0-9A-Fa-f]{4,}\s\s/.exec(line);
    if (!m) return null;
    const bar = line.indexOf('  |', m[0].length);
    return [m[0].length, bar < 0 ? line.length : bar];
  }

  // Reads hex as people paste it: digits with any spaces, newlines, commas, colons or semicolons between
  // them, "0x" prefixes (a lone digit after one is a byte of its own, as in C arrays), and xxd or hexdump -C
  // output with its offsets and ASCII columns. Returns null when the input is not hex of any such form;
  // otherwise { bytes, spans } where spans[i] is the [start, end) of byte i in the input, or { error } with
  // the message and the [start, end) of the fault.
  function readHex(input) {
    const lines = [];
    let base = 0;
    for (const line of input.split('\n')) {
      lines.push({ line, base });
      base += line.length + 1;
    }
    let form = null;
    for (const { line } of lines) {
      if (XXD_LINE.test(line)) form = 'xxd';
      else if (CANONICAL_LINE.test(line) && line.indexOf('|') >= 0) form = 'canonical';
      if (form) break;
    }
    const digits = []; // { value, at } for each digit, and byte boundaries forced by 0x prefixes
    const forced = [];
    for (const { line, base } of lines) {
      let [from, to] = [0, line.length];
      if (form) {
        const cols = dumpColumns(line, form);
        if (!cols) {
          if (line.trim() === '') continue;
          return null;
        }
        [from, to] = cols;
      }
      let i = from;
      while (i < to) {
        const c = line[i];
        if (c === '0' && (line[i + 1] === 'x' || line[i + 1] === 'X') && HEX_DIGIT.test(line[i + 2] || '') &&
            (i === from || !HEX_DIGIT.test(line[i - 1]))) {
          // A prefixed number: its digits make whole bytes, padded with a leading zero when odd.
          let j = i + 2;
          while (j < to && HEX_DIGIT.test(line[j])) ++j;
          const run = [];
          for (let k = i + 2; k < j; ++k) run.push({ value: parseInt(line[k], 16), at: base + k });
          if (run.length % 2 === 1) run.unshift({ value: 0, at: run[0].at });
          if (digits.length % 2 === 1) {
            const at = digits[digits.length - 1].at;
            return { error: { message: 'Half a byte before a 0x number', start: at, end: at + 1 } };
          }
          forced.push(digits.length);
          digits.push(...run);
          i = j;
        } else if (HEX_DIGIT.test(c)) {
          digits.push({ value: parseInt(c, 16), at: base + i });
          ++i;
        } else if (/[\s,;:]/.test(c)) {
          ++i;
        } else {
          return null;
        }
      }
    }
    if (digits.length === 0) return null;
    if (digits.length % 2 === 1) {
      const at = digits[digits.length - 1].at;
      return { error: { message: 'Odd number of hex digits: the last byte has one digit', start: at, end: at + 1 } };
    }
    const bytes = new Uint8Array(digits.length / 2);
    const spans = [];
    for (let b = 0; b < bytes.length; ++b) {
      const hi = digits[2 * b];
      const lo = digits[2 * b + 1];
      bytes[b] = hi.value * 16 + lo.value;
      spans.push([hi.at, lo.at + 1]);
    }
    return { bytes, spans };
  }

  // Which form the input is: { kind: 'empty' }, { kind: 'hex', bytes, spans } or { kind: 'hex', error },
  // or { kind: 'text', text, offset } with the text trimmed of surrounding white space and offset its start
  // in the input.
  function classify(input) {
    if (input.trim() === '') return { kind: 'empty' };
    const hex = readHex(input);
    if (hex) return Object.assign({ kind: 'hex' }, hex);
    const offset = input.length - input.trimStart().length;
    return { kind: 'text', text: input.trim(), offset };
  }

  function toHex(bytes) {
    let out = '';
    for (const b of bytes) out += (b < 16 ? '0' : '') + b.toString(16);
    return out;
  }

  // ---- Module ---------------------------------------------------------------------------------------------

  const STATUS_NAMES = {
    2: 'EFI_INVALID_PARAMETER', 3: 'EFI_UNSUPPORTED', 4: 'EFI_BAD_BUFFER_SIZE', 5: 'EFI_BUFFER_TOO_SMALL',
    9: 'EFI_OUT_OF_RESOURCES', 14: 'EFI_NOT_FOUND', 21: 'EFI_ABORTED',
  };

  function statusName(status) {
    if (status === 0n) return 'EFI_SUCCESS';
    const code = Number(status & 0xffffffffn);
    const error = (status >> 63n) === 1n;
    return (error && STATUS_NAMES[code]) || '0x' + status.toString(16).toUpperCase();
  }

  // The page's calls into an instantiated module. Every result is copied out of the module's memory before
  // the next call, which frees it.
  function wrap(instance) {
    const ex = instance.exports;
    const memory = () => ex.memory.buffer; // views are made anew: memory.grow detaches the old buffer

    function cString(address) {
      const bytes = new Uint8Array(memory());
      let end = address;
      while (bytes[end] !== 0) ++end;
      return String.fromCharCode.apply(null, bytes.subarray(address, end));
    }

    function result(address) {
      const view = new DataView(memory());
      const status = view.getBigUint64(address, true);
      const message = view.getUint32(address + 16, true);
      return {
        ok: status === 0n,
        code: status,
        status: statusName(status),
        position: Number(view.getBigUint64(address + 8, true)),
        message: message ? cString(message) : null,
        data: view.getUint32(address + 20, true),
        size: view.getUint32(address + 24, true),
      };
    }

    function input(size) {
      const address = ex.dp_alloc(Math.max(size, 1));
      if (!address) throw new Error('the module is out of memory');
      return address;
    }

    // Path text to bytes: { ok: true, bytes } or { ok: false, status, message, position } with position a
    // code-unit index into text.
    function fromText(text) {
      const nul = text.indexOf('\0');
      if (nul >= 0) {
        return { ok: false, code: 0x8000000000000002n, status: 'EFI_INVALID_PARAMETER',
          message: 'NUL character in the text', position: nul };
      }
      const address = input(2 * (text.length + 1));
      const units = new Uint16Array(memory(), address, text.length + 1);
      for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
      units[text.length] = 0;
      const r = result(ex.dp_from_text(address));
      ex.dp_free(address);
      if (!r.ok) return { ok: false, code: r.code, status: r.status, message: r.message, position: r.position };
      return { ok: true, bytes: new Uint8Array(memory(), r.data, r.size).slice() };
    }

    // Bytes to path text: { ok: true, text } or { ok: false, status, message, position } with position a
    // byte offset.
    function toText(bytes, displayOnly, allowShortcuts) {
      const address = input(bytes.length);
      new Uint8Array(memory(), address, bytes.length).set(bytes);
      const r = result(ex.dp_to_text(address, bytes.length, displayOnly ? 1 : 0, allowShortcuts ? 1 : 0));
      ex.dp_free(address);
      if (!r.ok) return { ok: false, code: r.code, status: r.status, message: r.message, position: r.position };
      return { ok: true, text: utf16(r.data, r.size) };
    }

    function utf16(address, length) {
      const units = new Uint16Array(memory(), address, length);
      let text = '';
      for (let i = 0; i < units.length; i += 4096) text += String.fromCharCode.apply(null, units.subarray(i, i + 4096));
      return text;
    }

    const MARKS = ['node', 'instance-end', 'path-end', 'malformed'];
    const RECORD_SIZE = 36;

    // Bytes node by node: { ok, status, message, position, records } with a record for each node up to the
    // end node, or up to and including the malformed one: { offset, size, length, type, subType, mark,
    // generic, headerRead, typeName, kindName, text, problem } (absent strings are null).
    function walk(bytes, displayOnly, allowShortcuts) {
      const address = input(bytes.length);
      new Uint8Array(memory(), address, bytes.length).set(bytes);
      const r = result(ex.dp_walk(address, bytes.length, displayOnly ? 1 : 0, allowShortcuts ? 1 : 0));
      ex.dp_free(address);
      const view = new DataView(memory());
      const string = (at) => (view.getUint32(at, true) ? cString(view.getUint32(at, true)) : null);
      const records = [];
      for (let i = 0; i < r.size; ++i) {
        const at = r.data + i * RECORD_SIZE;
        const text = view.getUint32(at + 24, true);
        records.push({
          offset: view.getUint32(at, true),
          size: view.getUint32(at + 4, true),
          length: view.getUint16(at + 8, true),
          type: view.getUint8(at + 10),
          subType: view.getUint8(at + 11),
          mark: MARKS[view.getUint8(at + 12)],
          generic: view.getUint8(at + 13) !== 0,
          headerRead: view.getUint8(at + 14) !== 0,
          typeName: string(at + 16),
          kindName: string(at + 20),
          text: text ? utf16(text, view.getUint32(at + 28, true)) : null,
          problem: string(at + 32),
        });
      }
      return { ok: r.ok, code: r.code, status: r.status, message: r.message, position: r.position, records };
    }

    return { fromText, toText, walk: ex.dp_walk ? walk : null, liveBlocks: () => ex.dp_live_blocks() };
  }

  async function load(bytes) {
    const { instance } = await WebAssembly.instantiate(bytes, {});
    return wrap(instance);
  }

  function base64Bytes(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  return { readHex, classify, toHex, load, base64Bytes };
});
