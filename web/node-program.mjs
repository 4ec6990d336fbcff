// The web build's program under Node, as the page lays it: its in-memory file system with the
// page's font and /system, a way to copy folders of this machine into it, and a run of main that
// resolves with the exit status. Shared by run-node.mjs and replay-node.mjs.
import {existsSync, readFileSync, readdirSync, statSync} from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';

const Font = '/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf';

export async function loadProgram(programDir, {print, printErr}) {
  const require = createRequire(import.meta.url);
  const createLeapforge = require(path.resolve(programDir, 'leapforge.js'));
  // This Emscripten fetches the .wasm with Node's fetch, which takes no file paths: hand it the bytes.
  const module = await createLeapforge({
    wasmBinary: readFileSync(path.resolve(programDir, 'leapforge.wasm')),
    print,
    printErr,
  });
  const FS = module.FS;
  FS.mkdirTree('/leapforge/fonts');
  if (existsSync(Font)) FS.writeFile('/leapforge/fonts/ipagp.ttf', readFileSync(Font));
  FS.mkdirTree('/leapforge/bin');
  // As the page has it: the program makes only its default system directory itself.
  FS.mkdirTree('/system');

  function copyTree(from, to) {
    FS.mkdirTree(to);
    for (const name of readdirSync(from)) {
      const source = path.join(from, name);
      if (statSync(source).isDirectory()) copyTree(source, `${to}/${name}`);
      else FS.writeFile(`${to}/${name}`, readFileSync(source));
    }
  }
  const run = args => new Promise(resolve => {
    module.lfPage = {programEnded: resolve};
    module.callMain(args);
  });
  return {FS, copyTree, run};
}
