// Runs the web build's program under Node with the given arguments, as a command would run the
// desktop one: the files of WORK_DIR are copied into the program's in-memory file system, which
// starts there; the page's font, /leapforge/bin and /system are laid as the page lays them. The
// program's standard output and error go to this process's, and its exit status is this one's.
//   node web/run-node.mjs PROGRAM_DIR WORK_DIR [ARGS...]
import {existsSync, readFileSync, readdirSync, statSync} from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';

const [programDir, workDir, ...args] = process.argv.slice(2);
if (!workDir) {
  console.error('usage: node run-node.mjs PROGRAM_DIR WORK_DIR [ARGS...]');
  process.exit(2);
}
const require = createRequire(import.meta.url);
const createLeapforge = require(path.resolve(programDir, 'leapforge.js'));

// The program writes whole lines: each comes here without its line end.
const out = [], err = [];
const module = await createLeapforge({
  wasmBinary: readFileSync(path.resolve(programDir, 'leapforge.wasm')),
  print: line => out.push(`${line}\n`),
  printErr: line => err.push(`${line}\n`),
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

const font = '/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf';
FS.mkdirTree('/leapforge/fonts');
if (existsSync(font)) FS.writeFile('/leapforge/fonts/ipagp.ttf', readFileSync(font));
FS.mkdirTree('/leapforge/bin');
FS.mkdirTree('/system');
copyTree(workDir, '/work');
FS.chdir('/work');

const status = await new Promise(resolve => {
  module.lfPage = {programEnded: resolve};
  module.callMain(args);
});
process.stdout.write(out.join(''));
process.stderr.write(err.join(''));
process.exitCode = status;
