// The page's program answers at start-up as the desktop one does: each case of the table
// (tests/fixtures/startup/answers.txt, which tests/StartupAnswersTest.cpp holds the desktop and
// Windows programs to) runs in both, in folders of its own holding the case's files, and their
// standard output, standard error and exit status must be the same, the status the table's; where
// the table gives the page's own standard error (what the page refuses), the page must write that.
//   node startup_answers.mjs LEAPFORGE WEB_PROGRAM_DIR ANSWERS_FILE
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const [desktop, webProgram, answersFile] = process.argv.slice(2).map(arg => path.resolve(arg));
const runNode = fileURLToPath(new URL('../../web/run-node.mjs', import.meta.url));

const unescape = text => text.replace(/\\(n|\\)/g, (_, c) => (c === 'n' ? '\n' : '\\'));

function readCases(file) {
  const cases = [];
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const space = line.indexOf(' ');
    const key = space < 0 ? line : line.slice(0, space);
    const value = space < 0 ? '' : line.slice(space + 1);
    if (key === 'case') {
      cases.push({name: value, args: [], files: [], status: null, pageStderr: null});
      continue;
    }
    const c = cases[cases.length - 1];
    if (!c) throw new Error(`a line before the first case: ${line}`);
    if (key === 'arg') c.args.push(value);
    else if (key === 'file') {
      const gap = value.indexOf(' ');
      c.files.push([value.slice(0, gap), unescape(value.slice(gap + 1))]);
    } else if (key === 'status') c.status = Number(value);
    else if (key === 'page-stderr') c.pageStderr = unescape(value);
    else if (key !== 'stdout' && key !== 'stderr') throw new Error(`unknown line in ${file}: ${line}`);
  }
  return cases;
}

function folderWith(files) {
  const dir = mkdtempSync(path.join(tmpdir(), 'leapforge-answers-'));
  for (const [name, text] of files) writeFileSync(path.join(dir, name), text);
  return dir;
}

function run(command, args, files) {
  const dir = folderWith(files);
  try {
    const result = spawnSync(command, args, {cwd: dir, encoding: 'utf8', timeout: 60000});
    if (result.error) throw result.error;
    return {status: result.status, stdout: result.stdout, stderr: result.stderr};
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

let failures = 0;
const cases = readCases(answersFile);
for (const c of cases) {
  const desktopAnswer = run(desktop, c.args, c.files);
  const dir = folderWith(c.files);
  let pageAnswer;
  try {
    pageAnswer = run(process.execPath, [runNode, webProgram, dir, ...c.args], []);
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
  const expected = {...desktopAnswer, ...(c.pageStderr === null ? {} : {stderr: c.pageStderr})};
  const differences = ['status', 'stdout', 'stderr'].filter(key => pageAnswer[key] !== expected[key]);
  if (desktopAnswer.status !== c.status) differences.push(`the desktop's status ${desktopAnswer.status}, not ${c.status}`);
  if (differences.length === 0) {
    console.log(`${c.name}: ${c.pageStderr === null ? 'as the desktop' : "the page's own refusal"} (status ${c.status})`);
    continue;
  }
  failures++;
  console.log(`${c.name}: differs in ${differences.join(', ')}`);
  console.log(`  expected: ${JSON.stringify(expected).slice(0, 600)}`);
  console.log(`  page:     ${JSON.stringify(pageAnswer).slice(0, 600)}`);
}
if (cases.length === 0) {
  console.log(`no cases in ${answersFile}`);
  failures++;
}
console.log(`${cases.length - failures} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
