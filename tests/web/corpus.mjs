// Reads tests/corpus/BootPaths.txt (its header gives the format) for the page's tests: the same file the
// host tests read, parsed to the same rules, so a fault in it fails here too, with its line.
import { readFileSync } from 'node:fs';

export function readCorpus(file) {
  const lines = readFileSync(file, 'utf8').split('\n');
  const entries = [];
  const names = new Set();
  for (let i = 0; i < lines.length; ++i) {
    const line = lines[i].replace(/\r$/, '');
    if (line === '' || line.startsWith('#')) continue;
    const where = `${file}:${i + 1}`;
    const name = /^name ([A-Za-z0-9]+)$/.exec(line);
    const text = /^text (.+)$/.exec(lines[i + 1] || '');
    const bytes = /^bytes ((?:[0-9a-f]{2})+)$/.exec(lines[i + 2] || '');
    if (!name || !text || !bytes) throw new Error(`${where}: not an entry of name, text and bytes lines`);
    if (names.has(name[1])) throw new Error(`${where}: name ${name[1]} used twice`);
    names.add(name[1]);
    entries.push({ name: name[1], text: text[1], bytes: bytes[1], line: i + 1 });
    i += 2;
  }
  if (entries.length === 0) throw new Error(`${file}: no entry`);
  return entries;
}
