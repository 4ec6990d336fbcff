// The meadow demo played in the page from the title menu to its goal: the key script of the
// picture case demo-meadow-goal is sent as keyboard events to the page (through the page's own
// key handling) as its turns come, while the program records the keys it took. The desktop then
// replays that recording headless: its trace must equal the page's byte for byte, and its sound
// log the page's (the system directory's path aside); the canvas, once the clear screen's end
// menu stands in full colours, must equal the case's reference picture.
//   node play_demo.mjs SITE PROGRAM WORK
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';

import {launch, serve, sourceDir, waitInPage} from './support.mjs';

const [site, program, work] = process.argv.slice(2);
const caseDir = path.join(sourceDir, 'tests/pictures/cases/demo-meadow-goal');
const shotFrame = 480;
const game = 'games/1-meadow/meadow.lfa';  // from the page's /leapforge and the source folder alike

// The key script's names as the page's KeyboardEvents {code, key}.
const pageKeys = {
    Space: ['Space', ' '], Right: ['ArrowRight', 'ArrowRight'], Left: ['ArrowLeft', 'ArrowLeft'],
    Up: ['ArrowUp', 'ArrowUp'], Down: ['ArrowDown', 'ArrowDown'], Enter: ['Enter', 'Enter'],
    Escape: ['Escape', 'Escape'], Q: ['KeyQ', 'q'], R: ['KeyR', 'r'],
};
const script = readFileSync(path.join(caseDir, 'keys.txt'), 'utf8').split('\n')
    .filter((line) => line.trim() && !line.startsWith('#'))
    .map((line) => {
        const [frame, name, direction] = line.trim().split(/\s+/);
        assert.ok(pageKeys[name], `a page key for ${name}`);
        assert.match(direction, /^(down|up)$/);
        return {frame: Number(frame), code: pageKeys[name][0], key: pageKeys[name][1], down: direction === 'down'};
    });

const server = await serve(site);
const chromium = await launch();
let page = null;
try {
    page = await chromium.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    // The page's own complaints: its sound player's music, its saves, the program's error output.
    // FluidSynth's WebAssembly build tells of its file functions being stubs when it loads a soundfont.
    const libraryNotice = /^fluidsynth: error: function \w+ is a stub/;
    page.on('console', (message) => {
        const text = message.text();
        if ((message.type() === 'warning' || message.type() === 'error') && !libraryNotice.test(text)) errors.push(text);
    });
    page.on('response', (response) => {
        if (!response.ok()) errors.push(`${response.status()} ${response.url()}`);
    });
    await page.goto(server.url + 'index.html?headless=1');
    await page.evaluate(() => globalThis.leapforge.ready);
    await page.evaluate(async (args, keys) => {
        await globalThis.leapforge.start(args);
        const module = globalThis.leapforge.module();
        globalThis.demo = {module, sent: 0};
        const lastFrame = () => {
            let text = '';
            try {
                text = module.FS.readFile('/out/trace.jsonl', {encoding: 'utf8'});
            } catch {
                return -1;
            }
            const last = text.trimEnd().split('\n').at(-1);
            return last ? JSON.parse(last).frame : -1;
        };
        // Each key goes out once the turn before its own is traced, so the program takes it on its turn.
        const sendDue = () => {
            const frame = lastFrame();
            while (globalThis.demo.sent < keys.length && keys[globalThis.demo.sent].frame <= frame + 1) {
                const {code, key, down} = keys[globalThis.demo.sent++];
                dispatchEvent(new KeyboardEvent(down ? 'keydown' : 'keyup', {code, key, bubbles: true, cancelable: true}));
            }
            if (globalThis.demo.sent < keys.length) requestAnimationFrame(sendDue);
        };
        requestAnimationFrame(sendDue);
    }, ['--seed', '7', '--record', '/out/page.rec', '--trace', '/out/trace.jsonl', '--sound-log', '/out/sound.log', game],
    script);
    await waitInPage(page, (frame) => {
        let text = '';
        try {
            text = globalThis.demo.module.FS.readFile('/out/trace.jsonl', {encoding: 'utf8'});
        } catch {
            return false;
        }
        return text.includes(`{"frame": ${frame + 5},`);
    }, `turn ${shotFrame + 5} in the page's trace`, 120000, shotFrame);
    assert.equal(await page.evaluate(() => globalThis.demo.sent), script.length, 'keys sent to the page');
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
    // Closed as by the window's close button, so the recording is complete.
    await page.evaluate(() => globalThis.leapforge.close());
    await waitInPage(page, () => !globalThis.leapforge.running(), 'the program to end', 30000);
    const pageFiles = await page.evaluate(() => {
        const read = (name) => globalThis.demo.module.FS.readFile(`/out/${name}`, {encoding: 'utf8'});
        return {recording: read('page.rec'), trace: read('trace.jsonl'), sound: read('sound.log')};
    });
    for (const [name, text] of Object.entries(pageFiles)) writeFileSync(path.join(work, `page.${name}`), text);
    const keyLines = pageFiles.recording.split('\n').filter((line) => /^\d+ \d+ (down|up)$/.test(line));
    assert.equal(keyLines.length, script.length, 'key events the page recorded');

    // The desktop replays the page's recording in the source folder, where the page's /leapforge is.
    assert.match(pageFiles.recording, /^# dir \/leapforge$/m, "the recording's working folder");
    writeFileSync(path.join(work, 'desktop.rec'), pageFiles.recording.replace(/^# dir \/leapforge$/m, `# dir ${sourceDir}`));
    mkdirSync(path.join(work, 'system'), {recursive: true});
    execFileSync(program, ['--headless', '--system-dir', path.join(work, 'system'), '--replay', path.join(work, 'desktop.rec'),
        '--trace', path.join(work, 'desktop.trace'), '--sound-log', path.join(work, 'desktop.sound')], {cwd: sourceDir});
    const desktopTrace = readFileSync(path.join(work, 'desktop.trace'), 'utf8');
    const desktopSound = readFileSync(path.join(work, 'desktop.sound'), 'utf8').split(path.join(work, 'system')).join('/system');
    const pageLines = pageFiles.trace.trimEnd().split('\n');
    const desktopLines = desktopTrace.trimEnd().split('\n');
    assert.equal(pageLines.length, desktopLines.length, 'turns in the page and on the desktop');
    pageLines.forEach((line, index) => assert.equal(line, desktopLines[index], `line ${index + 1} of the trace`));
    assert.equal(pageFiles.trace, desktopTrace, 'the trace, byte for byte');
    const shot = pageLines.map((line) => JSON.parse(line)).find((turn) => turn.frame === shotFrame);
    assert.equal(shot && shot.mode, 7, 'the round was cleared by the shot');
    assert.ok(pageFiles.sound.length > 0, 'a sound log from the page');
    assert.equal(pageFiles.sound, desktopSound, 'the sound log');
    execFileSync('python3', [path.join(sourceDir, 'tests/pictures/compare.py'), path.join(caseDir, `frame-${shotFrame}.png`),
        path.join(work, 'canvas.png'), path.join(work, 'canvas.diff.png')], {stdio: 'inherit'});
    assert.deepEqual(errors, [], 'errors in the page');
    console.log(`play demo in the page: ok (${pageLines.length} turns)`);
} catch (error) {
    if (page) {
        const output = await page.evaluate(() => globalThis.leapforge && globalThis.leapforge.output()).catch(() => null);
        if (output) console.log(`the page's program wrote:\n${output.out.concat(output.err).join('\n')}`);
    }
    throw error;
} finally {
    await chromium.close();
    server.close();
}
