// The page beside the command line on the demo disk, measured in one run:
// the page whole (from opening it to the zip of every song, the module's
// start included) against 2 s, and its conversion (reading the disk and
// making the zip) against three times `tembrix convert --all`. Exits 1 when
// a target is missed. Usage: node bench/web_bench.mjs CLI SITE NODE_MODULES
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

const [cli, site, nodeModules] = process.argv.slice(2);
const repetitions = Number(process.env.TEMBRIX_BENCH_REPETITIONS || 11);
const disk = path.resolve('examples/demo-disk.img');
const { chromium } = createRequire(path.join(path.resolve(nodeModules), 'noop.js'))('playwright-core');
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://x').pathname;
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(site) || !fs.existsSync(file)) return response.writeHead(404).end();
  response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
  response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}/`;
const chromiumPath = process.env.TEMBRIX_CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tembrix-bench-web-'));
const context = await chromium.launchPersistentContext(path.join(scratch, 'profile'), {
  executablePath: chromiumPath, headless: true, acceptDownloads: true,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run'],
});

function commandLine(run) {
  const folder = path.join(scratch, `cli-${run}`);
  const started = process.hrtime.bigint();
  const result = spawnSync(cli, ['convert', disk, '--all', '-o', folder]);
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  if (result.status !== 0) throw new Error(`tembrix convert failed: ${result.stderr}`);
  return ms;
}

// A fresh tab with the cache off, so the module is fetched and compiled anew.
async function inPage() {
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  const started = process.hrtime.bigint();
  await page.goto(origin);
  await page.waitForSelector('body[data-ready="true"]');
  await page.setInputFiles('#files', disk);
  await page.waitForSelector('#inputs tr.song');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#inputs button.all')]);
  await download.path();
  const whole = Number(process.hrtime.bigint() - started) / 1e6;
  // The conversion alone: the same calls the page makes, timed inside it.
  const bytes = [...fs.readFileSync(disk)];
  const conversion = await page.evaluate((image) => {
    const t = performance.now();
    const opened = page.module.openUpload(1000, 'demo-disk.img', [{ name: 'demo-disk.img', bytes: new Uint8Array(image) }]);
    const all = page.module.downloadAll(opened.id, false, false);
    const ms = performance.now() - t;
    page.module.closeUpload(opened.id);
    if (!all.zip || all.zip.length < 1000) throw new Error('no zip');
    return ms;
  }, bytes);
  await page.close();
  return { whole, conversion };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const cliTimes = [], wholeTimes = [], conversionTimes = [];
for (let run = 0; run < repetitions; ++run) {
  // Interleaved, so that a slow spell of the machine does not land on one side.
  cliTimes.push(commandLine(run));
  const { whole, conversion } = await inPage();
  wholeTimes.push(whole);
  conversionTimes.push(conversion);
}
await context.close();
server.close();
fs.rmSync(scratch, { recursive: true, force: true });

const cliMs = median(cliTimes), wholeMs = median(wholeTimes), conversionMs = median(conversionTimes);
const rows = [
  ['tembrix convert --all, demo disk (process)', cliMs, ''],
  ['page: open, start the module, read, zip every song', wholeMs, '<= 2000 ms', wholeMs <= 2000],
  ['page: read the disk and zip every song', conversionMs, `<= 3 x command line (${(3 * cliMs).toFixed(1)} ms)`,
    conversionMs <= 3 * cliMs],
];
console.log(`Medians of ${repetitions} runs, interleaved.`);
for (const [what, ms, target, met] of rows)
  console.log(`${what.padEnd(52)} ${ms.toFixed(1).padStart(8)} ms  ${target}${target ? (met ? '  met' : '  MISSED') : ''}`);
const sizes = ['tembrix.wasm', 'tembrix.js', 'index.html', 'page.js', 'piano_roll.js', 'player.js', 'style.css'].map((f) => {
  const bytes = fs.readFileSync(path.join(site, f));
  return [f, bytes.length, execFileSync('gzip', ['-9c'], { input: bytes }).length];
});
for (const [f, raw, gz] of sizes) console.log(`${f.padEnd(16)} ${String(raw).padStart(8)} bytes, ${String(gz).padStart(7)} gzipped`);
const wasm = sizes[0][1];
console.log(`site without Play's files: ${sizes.reduce((n, s) => n + s[2], 0)} bytes gzipped; .wasm ${wasm} bytes <= 1 MiB ${wasm <= 1 << 20 ? 'met' : 'MISSED'}`);
process.exit(rows.every((r) => r[3] !== false) && wasm <= 1 << 20 ? 0 : 1);
