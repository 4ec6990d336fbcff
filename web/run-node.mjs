// Runs the web build's program under Node with the given arguments, as a command would run the
// desktop one: the files of WORK_DIR are copied into the program's in-memory file system, which
// starts there; the page's font, /leapforge/bin and /system are laid as the page lays them. The
// program's standard output and error go to this process's, and its exit status is this one's.
//   node web/run-node.mjs PROGRAM_DIR WORK_DIR [ARGS...]
import {loadProgram} from './node-program.mjs';

const [programDir, workDir, ...args] = process.argv.slice(2);
if (!workDir) {
  console.error('usage: node run-node.mjs PROGRAM_DIR WORK_DIR [ARGS...]');
  process.exit(2);
}
// The program writes whole lines: each comes here without its line end.
const out = [], err = [];
const program = await loadProgram(programDir, {
  print: line => out.push(`${line}\n`),
  printErr: line => err.push(`${line}\n`),
});
program.copyTree(workDir, '/work');
program.FS.chdir('/work');
const status = await program.run(args);
process.stdout.write(out.join(''));
process.stderr.write(err.join(''));
process.exitCode = status;
