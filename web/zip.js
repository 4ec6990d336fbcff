// A small zip reader and writer for the page: games arrive as zip files, and the system directory
// leaves and comes back as one. Reading handles stored and deflated entries (the browser's
// DecompressionStream inflates); writing stores without compression. No zip64.
'use strict';

const LeapforgeZip = (() => {
  const utf8 = new TextDecoder('utf-8');
  // Names without the UTF-8 flag come from Windows in its code page; Japanese games mostly in CP932.
  const legacy = new TextDecoder('shift_jis');

  async function inflate(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // [{path, bytes}] of every file entry; folders are implied by the paths.
  async function read(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let end = -1;
    for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 65535); --at) {
      if (view.getUint32(at, true) === 0x06054b50) {
        end = at;
        break;
      }
    }
    if (end < 0) throw new Error('not a zip file');
    const count = view.getUint16(end + 10, true);
    let at = view.getUint32(end + 16, true);
    const files = [];
    for (let i = 0; i < count; ++i) {
      if (view.getUint32(at, true) !== 0x02014b50) throw new Error('damaged zip directory');
      const flags = view.getUint16(at + 8, true);
      const method = view.getUint16(at + 10, true);
      const compressedSize = view.getUint32(at + 20, true);
      const nameLength = view.getUint16(at + 28, true);
      const extraLength = view.getUint16(at + 30, true);
      const commentLength = view.getUint16(at + 32, true);
      const localOffset = view.getUint32(at + 42, true);
      const nameBytes = bytes.subarray(at + 46, at + 46 + nameLength);
      const name = ((flags & 0x800) ? utf8 : legacy).decode(nameBytes).replace(/\\/g, '/');
      at += 46 + nameLength + extraLength + commentLength;
      if (name.endsWith('/') || name.split('/').some(part => part === '..')) continue;
      if (view.getUint32(localOffset, true) !== 0x04034b50) throw new Error(`damaged zip entry ${name}`);
      const dataStart = localOffset + 30 + view.getUint16(localOffset + 26, true) + view.getUint16(localOffset + 28, true);
      const data = bytes.subarray(dataStart, dataStart + compressedSize);
      if (method === 0) files.push({path: name.replace(/^\/+/, ''), bytes: data.slice()});
      else if (method === 8) files.push({path: name.replace(/^\/+/, ''), bytes: await inflate(data)});
      else throw new Error(`zip entry ${name} uses an unknown compression (${method})`);
    }
    return files;
  }

  const crcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();
  function crc32(bytes) {
    let crc = 0xffffffff;
    for (const b of bytes) crc = crcTable[(crc ^ b) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  // A zip of [{path, bytes}], stored, names in UTF-8.
  function write(files) {
    const encoder = new TextEncoder();
    const locals = [], centrals = [];
    let offset = 0;
    for (const {path, bytes} of files) {
      const name = encoder.encode(path);
      const crc = crc32(bytes);
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true);
      local.setUint16(4, 20, true);
      local.setUint16(6, 0x800, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, bytes.length, true);
      local.setUint32(22, bytes.length, true);
      local.setUint16(26, name.length, true);
      locals.push(new Uint8Array(local.buffer), name, bytes);
      const central = new DataView(new ArrayBuffer(46));
      central.setUint32(0, 0x02014b50, true);
      central.setUint16(4, 20, true);
      central.setUint16(6, 20, true);
      central.setUint16(8, 0x800, true);
      central.setUint32(16, crc, true);
      central.setUint32(20, bytes.length, true);
      central.setUint32(24, bytes.length, true);
      central.setUint16(28, name.length, true);
      central.setUint32(42, offset, true);
      centrals.push(new Uint8Array(central.buffer), name);
      offset += 30 + name.length + bytes.length;
    }
    const centralSize = centrals.reduce((sum, part) => sum + part.length, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    const parts = [...locals, ...centrals, new Uint8Array(end.buffer)];
    const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  return {read, write};
})();

if (typeof module === 'object') module.exports = LeapforgeZip;
