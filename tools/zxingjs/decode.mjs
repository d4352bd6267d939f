// Reads the barcodes of a PBM (P4) or PNG file with zxing-wasm and prints one line per
// symbol: its format, a tab, its text. Exit code 2 when nothing was read.
// Usage: node decode.mjs FILE [FORMAT]
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { prepareZXingModule, readBarcodes } from "zxing-wasm/reader";

const require = createRequire(import.meta.url);
const wasm = readFileSync(require.resolve("zxing-wasm/reader/zxing_reader.wasm"));
prepareZXingModule({ overrides: { wasmBinary: wasm }, fireImmediately: true });

// A P4 bitmap becomes a P5 grey image with a white margin, which the reader loads itself.
function pbmToPgm(bytes, margin) {
  let pos = 0;
  const fields = [];
  while (fields.length < 3) {
    while (/\s/.test(String.fromCharCode(bytes[pos]))) pos++;
    if (bytes[pos] === 0x23) {
      while (bytes[pos] !== 0x0a) pos++;
      continue;
    }
    let start = pos;
    while (!/\s/.test(String.fromCharCode(bytes[pos]))) pos++;
    fields.push(new TextDecoder().decode(bytes.subarray(start, pos)));
  }
  pos++;
  if (fields[0] !== "P4") throw new Error("not a binary PBM");
  const w = Number(fields[1]), h = Number(fields[2]);
  const W = w + 2 * margin, H = h + 2 * margin;
  const grey = new Uint8Array(W * H).fill(255);
  const stride = Math.ceil(w / 8);
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++)
      if ((bytes[pos + y * stride + (x >> 3)] >> (7 - (x & 7))) & 1) grey[(y + margin) * W + x + margin] = 0;
  const header = new TextEncoder().encode(`P5\n${W} ${H}\n255\n`);
  const out = new Uint8Array(header.length + grey.length);
  out.set(header);
  out.set(grey, header.length);
  return out;
}

const [file, format] = process.argv.slice(2);
if (!file) {
  console.error("usage: node decode.mjs FILE [FORMAT]");
  process.exit(64);
}
let bytes = new Uint8Array(readFileSync(file));
if (bytes[0] === 0x50 && bytes[1] === 0x34) bytes = pbmToPgm(bytes, 16);
const options = { tryHarder: true, tryRotate: true, isPure: false, maxNumberOfSymbols: 4 };
if (format) options.formats = [format];
const results = (await readBarcodes(bytes, options)).filter((r) => r.isValid);
for (const r of results) console.log(`${r.format}\t${r.text}`);
process.exit(results.length ? 0 : 2);
