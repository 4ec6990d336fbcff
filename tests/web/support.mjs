// What the browser tests share: a static file server on 127.0.0.1 and Debian's chromium started
// headless through puppeteer-core, each stopped again by the test that started it.
import {createRequire} from 'node:module';
import {createReadStream, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '../..');
// puppeteer-core is one of the page's development packages (web/package.json).
const require = createRequire(path.join(sourceDir, 'web', 'package.json'));
const puppeteer = require('puppeteer-core');

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
    '.wasm': 'application/wasm', '.json': 'application/json', '.css': 'text/css', '.png': 'image/png',
    '.sf2': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
};

// Serves `root` on a free port of 127.0.0.1; resolves with {url, close}.
export function serve(root) {
    const server = createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        const file = path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
        let stat = null;
        try {
            stat = statSync(file);
        } catch {
            // missing
        }
        const target = stat && stat.isDirectory() ? path.join(file, 'index.html') : file;
        try {
            statSync(target);
        } catch {
            response.writeHead(404).end('not found');
            return;
        }
        response.writeHead(200, {'Content-Type': types[path.extname(target)] || 'application/octet-stream'});
        createReadStream(target).pipe(response);
    });
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => {
            resolve({url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()});
        });
    });
}

export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

// Chromium headless with a fresh profile and `extraArgs`; resolves with {browser, close}.
export async function launch(extraArgs = []) {
    const profile = mkdtempSync(path.join(tmpdir(), 'leapforge-chromium-'));
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    args.push(...extraArgs);
    const browser = await puppeteer.launch({executablePath: chromiumPath, headless: true, args, protocolTimeout: 120000});
    return {
        browser,
        close: async () => {
            await browser.close();
            rmSync(profile, {recursive: true, force: true});
        },
    };
}

// Polls `predicate` in the page until it holds; fails with `what` after `ms`.
export async function waitInPage(page, predicate, what, ms = 10000, ...args) {
    try {
        await page.waitForFunction(predicate, {timeout: ms, polling: 50}, ...args);
    } catch (error) {
        throw new Error(`timed out waiting for ${what}: ${error.message}`);
    }
}
