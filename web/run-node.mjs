// Runs the web build's program under Node with the given arguments, as a command would run the
// desktop one: the files of WORK_DIR are copied into the program's in-memory file system, into the
// page's working folder /leapforge where the run starts, and the files the run writes there come
// back into WORK_DIR afterwards. The page's font, /leapforge/bin and /system are laid as the page
// lays them. The program's standard output and error go to this process's, and its exit status is
// this one's.
//   node web/run-node.mjs PROGRAM_DIR WORK_DIR [ARGS...]
import {mkdirSync, writeFileSync} from 'node:fs';
import path from 'node:path';

import {loadProgram} from './node-program.mjs';

const [programDir, workDir, ...args] = process.argv.slice(2);
if (!workDir) {
  console.error('usage: node run-node.mjs PROGRAM_DIR WORK_DIR [ARGS...]');
  process.exit(2);
}
const PageDir = '/leapforge';
// The page's own files in its working folder, which never go back to WORK_DIR.
const PageOwn = new Set(['fonts', 'bin']);
// The program writes whole lines: each comes here without its line end.
const out = [], err = [];
const program = await loadProgram(programDir, {
  print: line => out.push(`${line}\n`),
  printErr: line => err.push(`${line}\n`),
});
const {FS} = program;
program.copyTree(workDir, PageDir);
FS.chdir(PageDir);
const status = await program.run(args);

function copyBack(from, to) {
  for (const name of FS.readdir(from)) {
    if (name === '.' || name === '..' || (from === PageDir && PageOwn.has(name))) continue;
    const source = `${from}/${name}`;
    const mode = FS.stat(source).mode;
    if (FS.isDir(mode)) {
      mkdirSync(path.join(to, name), {recursive: true});
      copyBack(source, path.join(to, name));
    } else if (FS.isFile(mode)) {
      writeFileSync(path.join(to, name), FS.readFile(source));
    }
  }
}
copyBack(PageDir, workDir);
process.stdout.write(out.join(''));
process.stderr.write(err.join(''));
process.exitCode = status;
