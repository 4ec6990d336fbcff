// The meadow demo played in the page from the title menu to its goal by the key script of the
// picture case demo-meadow-goal: the trace equals the desktop's headless trace of the same run,
// and the canvas, once the clear screen's end menu stands in full colours, equals the case's
// reference picture.
//   node play_demo.mjs SITE PROGRAM WORK
// The page runs the program as `globalThis.leapforgeTest` asks, when set before it loads:
//   {args: [...], files: {path: text}}  the files are written to the page's file system first,
//   readFile(path) -> text or null      set by the page once the program runs.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';

import {launch, serve, sourceDir, waitInPage} from './support.mjs';

const [site, program, work] = process.argv.slice(2);
const caseDir = path.join(sourceDir, 'tests/pictures/cases/demo-meadow-goal');
const shotFrame = 480;
const keys = readFileSync(path.join(caseDir, 'keys.txt'), 'utf8');
const runArgs = (keyFile, traceFile, game) => ['--seed', '7', '--input', keyFile, '--trace', traceFile, game];

// The desktop's headless run, up to the shot.
mkdirSync(path.join(work, 'system'), {recursive: true});
writeFileSync(path.join(work, 'keys.txt'), keys);
execFileSync(program, ['--headless', '--system-dir', path.join(work, 'system'), '--frames', String(shotFrame - 99),
    ...runArgs(path.join(work, 'keys.txt'), path.join(work, 'desktop.jsonl'), path.join(sourceDir, 'games/1-meadow/meadow.lfa'))]);
const desktop = readFileSync(path.join(work, 'desktop.jsonl'), 'utf8').trim().split('\n');

const server = await serve(site);
const chromium = await launch();
try {
    const page = await chromium.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.evaluateOnNewDocument((args, files) => {
        globalThis.leapforgeTest = {args, files};
    }, runArgs('/test/keys.txt', '/test/trace.jsonl', '/leapforge/games/1-meadow/meadow.lfa'), {'/test/keys.txt': keys});
    await page.goto(server.url + 'index.html');
    await waitInPage(page, () => globalThis.leapforgeTest.readFile, 'the page to run the program as leapforgeTest asks', 60000);
    // Reads the page's trace, the turns up to the shot.
    const trace = () => page.evaluate(() => globalThis.leapforgeTest.readFile('/test/trace.jsonl') || '');
    await waitInPage(page, (frame) => {
        const text = globalThis.leapforgeTest.readFile('/test/trace.jsonl') || '';
        return text.includes(`{"frame": ${frame + 5},`);
    }, `turn ${shotFrame + 5} in the page's trace`, 120000, shotFrame);
    // The picture: the canvas at the game's own size (a larger canvas is scaled by whole factors).
    const png = await page.evaluate(() => {
        const canvas = document.querySelector('canvas');
        const copy = document.createElement('canvas');
        copy.width = copy.height = 224;
        const context = copy.getContext('2d');
        context.imageSmoothingEnabled = false;
        context.drawImage(canvas, 0, 0, 224, 224);
        return copy.toDataURL('image/png').split(',')[1];
    });
    writeFileSync(path.join(work, 'canvas.png'), Buffer.from(png, 'base64'));
    const lines = (await trace()).trim().split('\n').filter((line) => {
        const frame = JSON.parse(line).frame;
        return frame <= shotFrame;
    });
    assert.equal(lines.length, desktop.length, 'turns in the page up to the shot');
    lines.forEach((line, index) => assert.equal(line, desktop[index], `turn ${index + 100} of the trace`));
    assert.equal(JSON.parse(lines.at(-1)).mode, 7, 'the round was cleared');
    execFileSync('python3', [path.join(sourceDir, 'tests/pictures/compare.py'), path.join(caseDir, `frame-${shotFrame}.png`),
        path.join(work, 'canvas.png'), path.join(work, 'canvas.diff.png')], {stdio: 'inherit'});
    assert.deepEqual(errors, [], 'errors in the page');
    console.log('play demo in the page: ok');
} finally {
    await chromium.close();
    server.close();
}
