// Runs a recording through the web build under Node, headless on the virtual clock, as the page's
// replay mode does, and writes its trace (and sound log) where asked. The files the run needs are
// laid into the program's in-memory file system first: the font, the source tree's games and the
// recording, under the same relative paths as in the source tree.
//   node web/replay-node.mjs PROGRAM_DIR SOURCE_DIR RECORDING TRACE_OUT [SOUND_LOG_OUT]
import {readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';

import {loadProgram} from './node-program.mjs';

const [programDir, sourceDir, recording, traceOut, soundLogOut] = process.argv.slice(2);
if (!traceOut) {
  console.error('usage: node replay-node.mjs PROGRAM_DIR SOURCE_DIR RECORDING TRACE_OUT [SOUND_LOG_OUT]');
  process.exit(2);
}
const errors = [];
const program = await loadProgram(programDir, {
  print: line => console.log(line),
  printErr: line => errors.push(line),
});
const {FS, copyTree} = program;
copyTree(path.join(sourceDir, 'games'), '/src/games');
const relative = path.relative(sourceDir, path.resolve(recording));
FS.mkdirTree(path.posix.dirname(`/src/${relative}`));
FS.writeFile(`/src/${relative}`, readFileSync(recording));
FS.mkdirTree('/out');
FS.chdir('/src');

const args = ['--headless', '--system-dir', '/system', '--replay', relative, '--trace', '/out/trace'];
if (soundLogOut) args.push('--sound-log', '/out/sound');
const status = await program.run(args);
for (const line of errors) console.error(line);
if (status !== 0) process.exit(status);
writeFileSync(traceOut, FS.readFile('/out/trace'));
if (soundLogOut) writeFileSync(soundLogOut, FS.readFile('/out/sound'));
process.exit(status);
