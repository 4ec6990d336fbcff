// The page's window chrome, as the desktop window has it: F11 and Alt+Enter toggle full screen;
// `-` and `=` step the volume (the title
// says so, the sound's gain follows, /system/leapforge.ini keeps it); F12 and Shift+F12 hand the
// picture to the browser as a PNG download (224 x 224, and at the canvas's scale), the title
// showing its name; F9 records an animated GIF, downloaded once F9 ends it ("Recording NAME",
// then "Saved NAME"), that our decoder reads frame by frame. The files leave the page's own once
// downloaded. Keys are pressed through the browser's input, as a player's.
//   node window_chrome.mjs SITE PROGRAM WORK
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdirSync, readFileSync, readdirSync} from 'node:fs';
import path from 'node:path';

import {launch, serve, waitInPage} from './support.mjs';

const [site, program, work] = process.argv.slice(2);
const downloads = path.join(work, 'downloads');
mkdirSync(downloads, {recursive: true});
const gifFrames = path.join(path.dirname(program), 'leapforge_gif_frames');

// Waits for a finished download whose name matches `pattern` and is not in `seen`.
async function nextDownload(pattern, seen, what) {
    for (let tries = 0; tries < 200; ++tries) {
        const name = readdirSync(downloads).find((file) => pattern.test(file) && !seen.includes(file));
        if (name) return name;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error(`no download of ${what}: ${readdirSync(downloads).join(', ')}`);
}

function pngSize(file) {
    const bytes = readFileSync(file);
    assert.equal(bytes.subarray(1, 4).toString(), 'PNG', `${file} is a PNG`);
    return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

const server = await serve(site);
const chromium = await launch();
let page = null;
try {
    page = await chromium.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    await page.goto(server.url + 'index.html?headless=1');
    await page.evaluate(() => globalThis.leapforge.ready);
    await page.evaluate(() => globalThis.leapforge.start(['--trace', '/out/trace.jsonl']));
    await waitInPage(page, () => {
        try {
            return globalThis.leapforge.module().FS.readFile('/out/trace.jsonl', {encoding: 'utf8'}).includes('"frame": 120,');
        } catch {
            return false;
        }
    }, 'turn 120 of the title menu', 30000);
    const title = () => page.evaluate(() => document.title);
    const titleLike = (pattern, what) => waitInPage(page, (source) => new RegExp(source).test(document.title), what, 10000,
                                                    pattern.source);

    // Full screen is asked for within the key's user activation, a turn after the key.
    await page.keyboard.press('F11');
    await waitInPage(page, () => !!document.fullscreenElement, 'full screen after F11');
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await waitInPage(page, () => !document.fullscreenElement, 'the page back from full screen after Alt+Enter');

    await page.keyboard.press('Minus');
    await page.keyboard.press('Minus');
    await page.keyboard.press('Equal');
    await titleLike(/^Volume 9\/10$/, 'the volume in the title');
    assert.equal(await page.evaluate(() => LeapforgeSound.output().gain.value.toFixed(2)), '0.90', 'the sound gain');
    assert.match(await page.evaluate(() => globalThis.leapforge.readFile('/system/leapforge.ini')), /^volume=9$/m);

    const seen = [];
    await page.keyboard.press('F12');
    const plain = await nextDownload(/^leapforge-\d{8}-\d{6}-\d{3}\.png$/, seen, 'the F12 picture');
    seen.push(plain);
    await titleLike(new RegExp(`^${plain.replace(/\./g, '\\.')}$`), 'the picture\'s name in the title');
    assert.equal(pngSize(path.join(downloads, plain)), '224x224', 'the F12 picture');
    const scale = await page.evaluate(() => Math.round(parseFloat(document.querySelector('canvas').style.width) / 224));
    await page.keyboard.down('Shift');
    await page.keyboard.press('F12');
    await page.keyboard.up('Shift');
    const scaled = await nextDownload(/^leapforge-.*\.png$/, seen, 'the Shift+F12 picture');
    seen.push(scaled);
    assert.equal(pngSize(path.join(downloads, scaled)), `${224 * scale}x${224 * scale}`, 'the Shift+F12 picture');

    await page.keyboard.press('F9');
    await titleLike(/^Recording leapforge-\d{8}-\d{6}-\d{3}\.gif$/, 'the recording in the title');
    const gif = (await title()).slice('Recording '.length);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await page.keyboard.press('F9');
    await titleLike(new RegExp(`^Saved ${gif.replace(/\./g, '\\.')}$`), 'the saved recording in the title');
    assert.equal(await nextDownload(new RegExp(`^${gif.replace(/\./g, '\\.')}$`), seen, 'the GIF'), gif);
    mkdirSync(path.join(work, 'frames'), {recursive: true});
    const delays = execFileSync(gifFrames, [path.join(downloads, gif), path.join(work, 'frames')], {encoding: 'utf8'})
        .trim().split('\n').map((line) => Number(line.split(' ')[1]));
    assert.ok(delays.length >= 10, `1.5 s of recording gave ${delays.length} frames`);
    assert.ok(delays.every((delay) => delay >= 2), `delays of whole turns: ${delays}`);
    assert.deepEqual(await page.evaluate(() => globalThis.leapforge.module().FS.readdir('/screenshots')), ['.', '..'],
                     'the downloaded files left the page');
    assert.ok(!existsSync(path.join(downloads, `.${gif}.part`)));
    assert.deepEqual(errors, [], 'errors in the page');
    console.log(`window chrome in the page: ok (${delays.length} frames recorded)`);
} finally {
    await chromium.close();
    server.close();
}
