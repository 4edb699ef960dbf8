// What the page and the node tests share: reading pasted input as hex or path text, and the calls into the
// wasm32 module. Loaded as a classic script in the page (DevicePathCore) and with require() under node.
(function (root, factory) {
  if (typeof module === 'object' && module.exports) module.exports = factory();
  else root.DevicePathCore = factory();
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict';

  // ---- Input ----------------------------------------------------------------------------------------------

  // Hex is read by the module, with the code devpath reads it with (paths/HexReading.h); these say which of
  // its faults mean "not hex at all", so that the input is path text instead.
  const HEX_FAULT_NOT_HEX = 1;
  const HEX_FAULT_NOT_DUMP_LINE = 2;
  const HEX_FORMS = ['plain', 'xxd', 'hexdump -C'];

  // Optional data as text when it is whole UTF-16 code units, every one printable, with at most one NUL at
  // the end (as devpath's load-option shows it); else null.
  function printableText(data) {
    if (data.length < 2 || data.length % 2 !== 0) return null;
    const units = [];
    for (let i = 0; i < data.length; i += 2) units.push(data[i] | (data[i + 1] << 8));
    if (units[units.length - 1] === 0) units.pop();
    if (units.length === 0) return null;
    for (const c of units) {
      if (c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0xd800 && c <= 0xdfff) || c === 0xfffe || c === 0xffff) return null;
    }
    let text = '';
    for (let i = 0; i < units.length; i += 4096) text += String.fromCharCode.apply(null, units.slice(i, i + 4096));
    return text;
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

    // Exports return addresses as i32, negative above 2 GiB: every address is read unsigned.
    function result(returned) {
      const address = returned >>> 0;
      const view = new DataView(memory());
      const status = view.getBigUint64(address, true);
      const message = view.getUint32(address + 16, true);
      return {
        address,
        ok: status === 0n,
        code: status,
        status: statusName(status),
        position: Number(view.getBigUint64(address + 8, true)),
        message: message ? cString(message) : null,
        data: view.getUint32(address + 20, true),
        size: view.getUint32(address + 24, true),
      };
    }

    // A block of size bytes for one call's input, filled by fill(address) and handed to use(address); it is
    // freed whatever happens, a trap inside the call included (the module releases what the trapped call
    // itself allocated on its next entry).
    function withInput(size, fill, use) {
      const address = ex.dp_alloc(Math.max(size, 1)) >>> 0;
      if (!address) throw new Error('the module is out of memory');
      try {
        fill(address);
        return use(address);
      } finally {
        ex.dp_free(address);
      }
    }

    // The first lone surrogate of text, or -1: no character, so refused as devpath refuses it in UTF-8.
    function loneSurrogate(text) {
      const m = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/.exec(text);
      return m ? m.index : -1;
    }

    // Path text to bytes: { ok: true, bytes } or { ok: false, status, message, position } with position a
    // code-unit index into text. Strictly (the default), a parameter its reader does not take whole fails
    // with strict: { parameter, keyword, start, end, reading, unchecked }: the parameter's number, the
    // node's keyword, the parameter's [start, end) in text and what the lenient reading makes of it (null
    // when it ignores it); message is then strict reading's own, as devpath prints it.
    function fromText(text, { strict = true } = {}) {
      const nul = text.indexOf('\0');
      if (nul >= 0) {
        return { ok: false, code: 0x8000000000000002n, status: 'EFI_INVALID_PARAMETER',
          message: 'NUL character in the text', position: nul };
      }
      const lone = loneSurrogate(text);
      if (lone >= 0) {
        const unit = text.charCodeAt(lone).toString(16).toUpperCase();
        return { ok: false, code: 0x8000000000000002n, status: 'EFI_INVALID_PARAMETER',
          message: `unpaired UTF-16 surrogate U+${unit} in the text`, position: lone };
      }
      return withInput(2 * (text.length + 1), (address) => {
        const units = new Uint16Array(memory(), address, text.length + 1);
        for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
        units[text.length] = 0;
      }, (address) => {
        const r = result(strict ? ex.dp_from_text_strict(address) : ex.dp_from_text(address));
        const view = new DataView(memory());
        const problemAt = view.getUint32(r.address + 28, true);
        if (!r.ok && problemAt !== 0) {
          const field = (at) => view.getUint32(problemAt + at, true);
          const keywordStart = field(4);
          return { ok: false, code: r.code, status: r.status, message: utf16(r.data, r.size), position: r.position,
            strict: { parameter: field(0), keyword: text.slice(keywordStart, keywordStart + field(8)),
              start: field(12), end: field(12) + field(16),
              reading: field(20) ? utf16(field(20), field(24)) : null, unchecked: field(28) !== 0 } };
        }
        if (!r.ok) return { ok: false, code: r.code, status: r.status, message: r.message, position: r.position };
        return { ok: true, bytes: new Uint8Array(memory(), r.data, r.size).slice() };
      });
    }

    // Bytes to path text: { ok: true, text } or { ok: false, status, message, position } with position a
    // byte offset.
    function toText(bytes, displayOnly, allowShortcuts) {
      const r = withInput(bytes.length, (address) => new Uint8Array(memory(), address, bytes.length).set(bytes),
        (address) => result(ex.dp_to_text(address, bytes.length, displayOnly ? 1 : 0, allowShortcuts ? 1 : 0)));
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
      const r = withInput(bytes.length, (address) => new Uint8Array(memory(), address, bytes.length).set(bytes),
        (address) => result(ex.dp_walk(address, bytes.length, displayOnly ? 1 : 0, allowShortcuts ? 1 : 0)));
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

    // The module's hex reader on ASCII text: { ok, fault, position, message, form, bytes, spans }, fault and
    // form as numbers (HexReading.h).
    function readHexText(value) {
      const r = withInput(value.length, (address) => {
        const units = new Uint8Array(memory(), address, value.length);
        for (let i = 0; i < value.length; ++i) units[i] = value.charCodeAt(i) & 0xff;
      }, (address) => result(ex.dp_read_hex(address, value.length)));
      const view = new DataView(memory());
      const spansAt = view.getUint32(r.address + 28, true);
      const flat = new Uint32Array(memory(), spansAt, 2 * r.size);
      const spans = [];
      for (let b = 0; b < r.size; ++b) spans.push([flat[2 * b], flat[2 * b + 1]]);
      return { ok: r.ok, code: r.code, fault: view.getUint32(r.address + 32, true), position: r.position,
        message: r.message, form: view.getUint32(r.address + 36, true),
        bytes: new Uint8Array(memory(), r.data, r.size).slice(), spans };
    }

    // Reads hex as people paste it: null when the input is no hex of any form (a character that is neither a
    // digit nor a separator, outside a dump's hex columns, or no digit at all); else { bytes, spans, form }
    // with spans[i] the [start, end) of byte i in the input, or { error } with the message and the
    // [start, end) of the fault.
    function readHex(value) {
      // Hex is ASCII: any other character makes the input text, and the module's offsets then equal the
      // input's code-unit indexes.
      if (/[^\x00-\x7f]/.test(value)) return null;
      const r = readHexText(value);
      if (!r.ok) {
        if (r.fault === HEX_FAULT_NOT_HEX || r.fault === HEX_FAULT_NOT_DUMP_LINE) return null;
        if (r.code !== 0x8000000000000002n) throw new Error(`reading hex: ${r.message}`);
        const message = r.message.charAt(0).toUpperCase() + r.message.slice(1);
        return { error: { message, start: r.position, end: r.position + 1 } };
      }
      if (r.bytes.length === 0) return null;
      return { bytes: r.bytes, spans: r.spans, form: HEX_FORMS[r.form] };
    }

    // Which form the input is: { kind: 'empty' }, { kind: 'hex', bytes, spans, form } or
    // { kind: 'hex', error }, or { kind: 'text', text, offset } with the text trimmed of surrounding white
    // space and offset its start in the input.
    function classify(value) {
      if (value.trim() === '') return { kind: 'empty' };
      const hex = readHex(value);
      if (hex) return Object.assign({ kind: 'hex' }, hex);
      const offset = value.length - value.trimStart().length;
      return { kind: 'text', text: value.trim(), offset };
    }

    // A load option's bytes (after 4 bytes of variable attributes when efivarfs), through the load-option
    // code of paths/: { ok: false, message, position } or { ok: true, variableAttributes, attributes,
    // description, listOffset, listLength, paths: [{ offset, bytes }], optionalData, optionalText } with
    // offsets counted from the start of bytes; optionalText is null unless the data is printable UTF-16.
    function loadOption(bytes, efivarfs) {
      const decoded = withInput(bytes.length, (address) => new Uint8Array(memory(), address, bytes.length).set(bytes),
        (address) => {
          const r = result(ex.dp_load_option(address, bytes.length, efivarfs ? 1 : 0));
          if (!r.ok) return { r };
          const view = new DataView(memory());
          const field = (at) => Number(view.getBigUint64(r.data + at, true));
          const layout = {
            variableAttributes: efivarfs ? view.getUint32(r.data, true) : null,
            attributes: view.getUint32(r.data + 4, true),
            listLength: view.getUint16(r.data + 8, true),
            descriptionOffset: field(16), descriptionLength: field(24), listOffset: field(32),
            optionalOffset: field(48), optionalSize: field(56),
          };
          const paths = [];
          for (let at = 0; at < layout.listLength;) {
            const m = result(ex.dp_list_path(address + layout.listOffset, layout.listLength, at));
            // The decoder has walked the list already; a failure here would be a fault of this page.
            if (!m.ok) throw new Error(`load option list: ${m.message}`);
            const size = new DataView(memory()).getUint32(m.address + 28, true);
            paths.push({ offset: layout.listOffset + at,
              bytes: bytes.slice(layout.listOffset + at, layout.listOffset + at + size) });
            at += size;
          }
          return { r, layout, paths };
        });
      const { r, layout, paths } = decoded;
      if (!r.ok) return { ok: false, code: r.code, status: r.status, message: r.message, position: r.position };
      let description = '';
      for (let i = 0; i < layout.descriptionLength; ++i) {
        const at = layout.descriptionOffset + 2 * i;
        description += String.fromCharCode(bytes[at] | (bytes[at + 1] << 8));
      }
      const optionalData = bytes.slice(layout.optionalOffset, layout.optionalOffset + layout.optionalSize);
      // A lone surrogate is no character: shown as U+FFFD, as devpath shows it.
      description = description.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');
      return { ok: true, variableAttributes: layout.variableAttributes, attributes: layout.attributes, description,
        listOffset: layout.listOffset, listLength: layout.listLength, paths, optionalOffset: layout.optionalOffset,
        optionalData, optionalText: printableText(optionalData) };
    }

    return { fromText, toText, walk: ex.dp_walk ? walk : null, readHexText, readHex, classify, loadOption,
      liveBlocks: () => ex.dp_live_blocks() >>> 0 };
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

  return { toHex, printableText, load, wrap, base64Bytes };
});
