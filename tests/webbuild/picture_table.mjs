// The page decodes every picture of the pixel table (tests/fixtures/pictures-table/pictures.txt)
// as the desktop does: each picture is the tileset of the meadow demo whose empty cells show it,
// played headless for ten turns in both programs (the page's under Node), and the screen after them must have the same
// pixels (read through ImageMagick, as the two write their PNG files through different encoders).
// A refused picture shows the same error box in both.
//   node picture_table.mjs LEAPFORGE WEB_PROGRAM_DIR SOURCE_DIR
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const [desktop, webProgram, sourceDir] = process.argv.slice(2).map(arg => path.resolve(arg));
const {loadProgram} = await import(fileURLToPath(new URL('../../web/node-program.mjs', import.meta.url)));
const table = path.join(sourceDir, 'tests/fixtures/pictures-table');
const meadow = path.join(sourceDir, 'games/1-meadow');
const shotFrame = '110';  // headless turns are numbered from 100

const pictures = readFileSync(path.join(table, 'pictures.txt'), 'utf8').split('\n')
  .filter(line => line !== '' && !line.startsWith('#')).map(line => line.split(/\s+/));

// The screen's RGB bytes, or the reason there are none.
function pixels(png) {
  const result = spawnSync('convert', [png, '-depth', '8', 'rgb:-'], {maxBuffer: 1 << 24});
  if (result.status !== 0) return `no picture (${result.stderr})`;
  return result.stdout.toString('base64');
}

// Each program instance listens for the process's uncaught errors.
process.setMaxListeners(pictures.length * 2 + 10);
const screens = new Set();
let failures = 0;
for (const [name, ...expected] of pictures) {
  const dir = mkdtempSync(path.join(tmpdir(), 'leapforge-pictures-'));
  try {
    for (const file of readdirSync(meadow)) copyFileSync(path.join(meadow, file), path.join(dir, file));
    copyFileSync(path.join(table, name), path.join(dir, name));
    // The empty cells are drawn with tile 0 (decoration -5), the picture's top-left 32 x 32 pixels.
    const game = readFileSync(path.join(meadow, 'meadow.lfa'), 'latin1').replace('tiles.png', name)
      .split('\n').map(line => (/^[0-9]{80}\r?$/.test(line) ? line.replace(/../g, cell => (cell === '00' ? '-5' : cell)) : line))
      .join('\n');
    writeFileSync(path.join(dir, 'game.lfa'), game, 'latin1');
    const args = ['--headless', '--frames', '12', '--play'];
    const run = spawnSync(desktop, [...args, '--screenshot', `${shotFrame}:${dir}/desktop.png`, `${dir}/game.lfa`],
      {timeout: 60000});
    if (run.status !== 0) throw new Error(`the desktop program ended with ${run.status}: ${run.stderr}`);
    const program = await loadProgram(webProgram, {print: () => {}, printErr: () => {}});
    program.copyTree(dir, '/work');
    program.FS.chdir('/work');
    const status = await program.run([...args, '--screenshot', `${shotFrame}:/work/page.png`, '/work/game.lfa']);
    if (status !== 0) throw new Error(`the page's program ended with ${status}`);
    writeFileSync(path.join(dir, 'page.png'), program.FS.readFile('/work/page.png'));
    const screen = pixels(path.join(dir, 'desktop.png'));
    screens.add(screen);
    if (screen === pixels(path.join(dir, 'page.png'))) {
      console.log(`${name}: the desktop's screen (${expected.join(' ')})`);
    } else {
      failures++;
      console.log(`${name}: the page's screen differs from the desktop's (${expected.join(' ')})`);
    }
  } catch (error) {
    failures++;
    console.log(`${name}: ${error.message}`);
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}
// Pictures of other pixels show other screens: the screens show the pictures.
const checksums = new Set(pictures.map(([, ...expected]) => expected.join(' ')));
if (screens.size < checksums.size) {
  failures++;
  console.log(`${checksums.size} different outcomes in the table gave ${screens.size} different screens`);
}
console.log(`${pictures.length - failures} passed, ${failures} failed`);
process.exitCode = failures === 0 ? 0 : 1;
