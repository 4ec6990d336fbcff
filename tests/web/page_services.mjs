// The page's sound player, dialogs and touch buttons in chromium, without the program: sound
// waits for the first gesture, effects and MIDI music (through the bundled soundfont, offline)
// really sound and keep their pause positions; a message box and the file dialog answer as the
// program awaits them and keep key presses from the game; touch buttons send the keyboard's keys.
//   node page_services.mjs SITE   (SITE: a folder holding the page's scripts and sound files)
import assert from 'node:assert/strict';
import {copyFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {launch, serve, waitInPage} from './support.mjs';

const site = process.argv[2];
copyFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), 'fixtures', 'services.html'),
    path.join(site, 'services.html'));
const server = await serve(site);
const chromium = await launch();
const failures = [];

async function check(name, body) {
    const page = await chromium.browser.newPage();
    page.on('pageerror', (error) => failures.push(`${name}: page error ${error.message}`));
    try {
        await body(page);
        console.log(`ok ${name}`);
    } catch (error) {
        failures.push(`${name}: ${error.message}`);
        console.log(`FAILED ${name}: ${error.message}`);
    } finally {
        await page.close();
    }
}

async function open(page) {
    await page.goto(server.url + 'services.html');
    await waitInPage(page, () => globalThis.LeapforgeSound && globalThis.LeapforgeDialogs, 'the scripts');
}

try {
    await check('sound waits for a gesture, then effects sound, pause and continue', async (page) => {
        await open(page);
        // Headless chromium lets audio start at once; a browser keeps it suspended as here until a gesture.
        const suspend = () => page.evaluate(() => LeapforgeSound.output().context.suspend());
        await page.evaluate(() => LeapforgeSound.load('sfx_jump', wavTone(1500), false));
        await suspend();
        assert.equal(await page.evaluate(() => LeapforgeSound.state()), 'suspended');
        await page.click('canvas');
        await waitInPage(page, () => LeapforgeSound.state() === 'running', 'the audio to resume on a click');
        await suspend();
        await page.keyboard.press('ArrowLeft');
        await waitInPage(page, () => LeapforgeSound.state() === 'running', 'the audio to resume on a key');
        await page.evaluate(() => LeapforgeSound.start('sfx_jump'));
        await waitInPage(page, () => LeapforgeSound.sounding().includes('sfx_jump') && loudness() > 0.05,
            'the effect to sound');
        await page.evaluate(() => LeapforgeSound.pause('sfx_jump'));
        assert.deepEqual(await page.evaluate(() => LeapforgeSound.sounding()), []);
        await new Promise((resolve) => setTimeout(resolve, 300));
        await page.evaluate(() => LeapforgeSound.resume('sfx_jump'));
        assert.deepEqual(await page.evaluate(() => LeapforgeSound.sounding()), ['sfx_jump']);
        await page.evaluate(() => LeapforgeSound.halt('sfx_jump'));
        assert.deepEqual(await page.evaluate(() => LeapforgeSound.sounding()), []);
        // A short effect ends by itself.
        await page.evaluate(() => {
            LeapforgeSound.load('sfx_enemy', wavTone(100), false);
            LeapforgeSound.start('sfx_enemy');
        });
        await waitInPage(page, () => LeapforgeSound.sounding().includes('sfx_enemy'), 'the short effect');
        await waitInPage(page, () => !LeapforgeSound.sounding().includes('sfx_enemy'), 'the short effect to end');
    });

    await check('MIDI music sounds through the bundled soundfont, pauses, continues and stops', async (page) => {
        await open(page);
        await page.click('canvas');
        await page.evaluate(() => {
            LeapforgeSound.load('bgm_game', midiChord(20000), true);
            LeapforgeSound.start('bgm_game');
        });
        await waitInPage(page, () => LeapforgeSound.sounding().includes('bgm_game') && loudness() > 0.01,
            'the music to sound', 30000);
        await page.evaluate(() => LeapforgeSound.pause('bgm_game'));
        await waitInPage(page, () => !LeapforgeSound.sounding().includes('bgm_game'), 'the pause');
        await page.evaluate(() => LeapforgeSound.resume('bgm_game'));
        await waitInPage(page, () => LeapforgeSound.sounding().includes('bgm_game'), 'the music to continue');
        await page.evaluate(() => LeapforgeSound.halt('bgm_game'));
        await waitInPage(page, () => !LeapforgeSound.sounding().includes('bgm_game'), 'the stop');
        await page.evaluate(() => LeapforgeSound.unloadAll());
    });

    await check('a message box shows its Japanese text and icon and is dismissed by Enter', async (page) => {
        await open(page);
        await page.evaluate(() => {
            globalThis.dismissed = false;
            LeapforgeDialogs.messageBox('エラー', 'セーブデータが不正です。', true).then(() => (globalThis.dismissed = true));
        });
        assert.equal(await page.$eval('dialog .lf-caption', (e) => e.textContent), 'エラー');
        assert.equal(await page.$eval('dialog .lf-text', (e) => e.textContent), 'セーブデータが不正です。');
        assert.equal(await page.$eval('dialog .lf-icon', (e) => e.className), 'lf-icon lf-warning');
        await page.keyboard.press('Enter');
        await waitInPage(page, () => globalThis.dismissed && !document.querySelector('dialog'), 'the box to close');
        // The press stayed with the box; only its release reached the page.
        assert.deepEqual(await page.evaluate(() => keys), ['keyup Enter 13']);
    });

    await check('the file dialog answers the entry taken, or -1 when cancelled', async (page) => {
        await open(page);
        const choose = () => page.evaluate(() => {
            globalThis.answer = undefined;
            LeapforgeDialogs.chooseEntry('開く', 'ゲーム (*.lfa)', '/games', ['../', 'meadow/', 'a.lfa'])
                .then((taken) => (globalThis.answer = taken));
        });
        await choose();
        assert.deepEqual(await page.$$eval('dialog option', (o) => o.map((e) => e.textContent)),
            ['../', 'meadow/', 'a.lfa']);
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('Enter');
        await waitInPage(page, () => globalThis.answer === 2, 'the file to be taken');
        await choose();
        await page.keyboard.press('Escape');
        await waitInPage(page, () => globalThis.answer === -1 && !document.querySelector('dialog'), 'the cancel');
        await choose();
        await page.click('dialog .lf-cancel');
        await waitInPage(page, () => globalThis.answer === -1, 'the cancel button');
    });

    await check('touch buttons show only on touch devices and send the keyboard keys', async (page) => {
        await open(page);
        assert.equal(await page.$('.lf-touch'), null);
        await page.emulate({
            viewport: {width: 480, height: 640, hasTouch: true, isMobile: true},
            userAgent: await chromium.browser.userAgent(),
        });
        await open(page);
        await page.tap('.lf-touch-jump');
        await page.tap('.lf-touch-right');
        await page.tap('.lf-touch-save');
        await waitInPage(page, () => keys.length === 6, 'the key events');
        assert.deepEqual(await page.evaluate(() => keys), ['keydown Space 32', 'keyup Space 32',
            'keydown ArrowRight 39', 'keyup ArrowRight 39', 'keydown KeyR 82', 'keyup KeyR 82']);
    });
} finally {
    await chromium.close();
    server.close();
}
if (failures.length) {
    console.error(failures.join('\n'));
    process.exit(1);
}
console.log('page services: ok');
