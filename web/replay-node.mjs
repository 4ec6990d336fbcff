// Runs a recording through the web build under Node, headless on the virtual clock, as the page's
// replay mode does, and writes its trace (and sound log) where asked. The files the run needs are
// laid into the program's in-memory file system first: the font, the source tree's games and the
// recording, under the same relative paths as in the source tree.
//   node web/replay-node.mjs PROGRAM_DIR SOURCE_DIR RECORDING TRACE_OUT [SOUND_LOG_OUT]
import {readFileSync, readdirSync, statSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';

const [programDir, sourceDir, recording, traceOut, soundLogOut] = process.argv.slice(2);
if (!traceOut) {
  console.error('usage: node replay-node.mjs PROGRAM_DIR SOURCE_DIR RECORDING TRACE_OUT [SOUND_LOG_OUT]');
  process.exit(2);
}
const require = createRequire(import.meta.url);
const createLeapforge = require(path.resolve(programDir, 'leapforge.js'));

const errors = [];
// This Emscripten fetches the .wasm with Node's fetch, which takes no file paths: hand it the bytes.
const module = await createLeapforge({
  wasmBinary: readFileSync(path.resolve(programDir, 'leapforge.wasm')),
  print: line => console.log(line),
  printErr: line => errors.push(line),
});
const FS = module.FS;

function copyTree(from, to) {
  FS.mkdirTree(to);
  for (const name of readdirSync(from)) {
    const source = path.join(from, name);
    if (statSync(source).isDirectory()) copyTree(source, `${to}/${name}`);
    else FS.writeFile(`${to}/${name}`, readFileSync(source));
  }
}

FS.mkdirTree('/leapforge/fonts');
FS.writeFile('/leapforge/fonts/ipagp.ttf', readFileSync('/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf'));
copyTree(path.join(sourceDir, 'games'), '/src/games');
const relative = path.relative(sourceDir, path.resolve(recording));
FS.mkdirTree(path.posix.dirname(`/src/${relative}`));
FS.writeFile(`/src/${relative}`, readFileSync(recording));
FS.mkdirTree('/out');
// As the page has it: the program makes only its default system directory itself.
FS.mkdirTree('/system');
FS.chdir('/src');

const args = ['--headless', '--system-dir', '/system', '--replay', relative, '--trace', '/out/trace'];
if (soundLogOut) args.push('--sound-log', '/out/sound');
const status = await new Promise(resolve => {
  module.lfPage = {programEnded: resolve};
  module.callMain(args);
});
for (const line of errors) console.error(line);
if (status !== 0) process.exit(status);
writeFileSync(traceOut, FS.readFile('/out/trace'));
if (soundLogOut) writeFileSync(soundLogOut, FS.readFile('/out/sound'));
process.exit(status);
