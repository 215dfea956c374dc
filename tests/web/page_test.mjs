// The page in headless Chromium, as a person uses it: files in, songs
// listed, songs and "Download all" saved, byte for byte the command line's.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { cliConvert, cliConvertAll, env, inputs, tempFolder, zipListing } from './web_support.mjs';

const { chromium } = createRequire(path.join(env.nodeModules, 'noop.js'))('playwright-core');

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromiumPath() {
  if (process.env.TEMBRIX_CHROMIUM) return process.env.TEMBRIX_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

let server, context, page, origin;
const requested = [];

before(async () => {
  server = await serve(env.site);
  origin = `http://127.0.0.1:${server.address().port}`;
  context = await chromium.launchPersistentContext(tempFolder('chromium'), {
    executablePath: chromiumPath(),
    headless: true,
    acceptDownloads: true,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run'],
  });
  page = context.pages()[0] || await context.newPage();
  page.on('request', (request) => requested.push(request.url()));
  await page.goto(`${origin}/`);
  await page.waitForSelector('body[data-ready="true"]');
});

after(async () => {
  await context?.close();
  server?.close();
});

async function give(input) {
  if (input.folder) await page.setInputFiles('#folder', path.dirname(input.paths[0]));
  else await page.setInputFiles('#files', input.paths);
  await page.waitForSelector('#inputs section.input, #messages li.error');
}

async function saved(click) {
  const [download] = await Promise.all([page.waitForEvent('download'), click()]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

async function setForm(formatZero, title) {
  await page.setChecked('#format0', formatZero);
  await page.setChecked('#title', title);
}

const diskInputs = inputs().filter((i) => ['demo-disk', 'demo-kryoflux', 'demo-disk.img', 'demo-disk.hfe', 'demo-disk.imd', 'demo-disk.td0', 'demo-disk.scp', 'demo-disk.zip'].includes(i.name));

for (const input of diskInputs) {
  test(`${input.name}: the list, a saved song and "Download all" are the command line's`, async () => {
    await setForm(false, false);
    await give(input);
    const rows = await page.$$eval('#inputs tr.song', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
    const all = cliConvertAll(input, { formatZero: false, title: false });
    assert.deepEqual(rows.map((cells) => cells[4]), all.map((line) => line.split(' stored ')[0].replace(/ \d+$/, '')));
    for (const cells of rows) {
      assert.match(cells[2], /^\d+:\d\d$/);
      assert.match(cells[3], /^[1-8]$/);
    }

    const song = await saved(() => page.click('#inputs tr.song:nth-child(2) button.save'));
    const cli = cliConvert(input, Number(rows[1][0]), song.name, { formatZero: false, title: false });
    assert.equal(song.name, rows[1][4]);
    assert.equal(Buffer.compare(song.bytes, cli.midi), 0);

    const zip = await saved(() => page.click('#inputs button.all'));
    assert.equal(zip.name, `${input.name.replace(/\.[a-z0-9]+$/, '')}.zip`);
    assert.deepEqual(zipListing(zip.bytes), all);
  });
}

test('"Format 0" and "Title" save what --format 0 and --title write', async () => {
  const input = diskInputs.find((i) => i.name === 'demo-disk.img');
  await give(input);
  for (const [formatZero, title] of [[true, false], [false, true], [true, true]]) {
    await setForm(formatZero, title);
    const song = await saved(() => page.click('#inputs tr.song:nth-child(1) button.save'));
    const cli = cliConvert(input, 0, song.name, { formatZero, title });
    assert.equal(Buffer.compare(song.bytes, cli.midi), 0, `format 0 ${formatZero}, title ${title}`);
  }
  await setForm(false, false);
});

test('a file that is not a disk or a song gets the command line\'s message, and the page goes on', async () => {
  const folder = tempFolder('bad');
  const bad = path.join(folder, 'letter.txt');
  fs.writeFileSync(bad, 'Dear sir,\n');
  await give({ paths: [bad] });
  const message = await page.textContent('#messages li.error');
  const cli = cliConvert({ name: 'letter.txt', paths: [bad] }, -1, 'out.mid', {});
  assert.ok(cli.stderr.includes(message), `"${message}" not in:\n${cli.stderr}`);

  await give(diskInputs.find((i) => i.name === 'demo-disk.img'));
  assert.ok((await page.$$('#inputs tr.song')).length > 0);
});

// Files dropped on the page as a person's drag would bring them.
async function drop(files) {
  const payload = files.map((file) => ({ name: path.basename(file), bytes: [...fs.readFileSync(file)] }));
  await page.evaluate((dropped) => {
    const transfer = new DataTransfer();
    for (const { name, bytes } of dropped) transfer.items.add(new File([new Uint8Array(bytes)], name));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, payload);
}

test('dropped files: a disk\'s warnings and a song\'s damage in the command line\'s words', async () => {
  const folder = tempFolder('dropped');
  const short = path.join(folder, 'short.img');
  fs.writeFileSync(short, fs.readFileSync(path.join(env.source, 'examples/demo-disk.img')).subarray(0, 600000));
  const cut = inputs().find((i) => i.name === 'cut.sng').paths[0];
  await drop([short, cut]);
  await page.waitForFunction(() => document.querySelectorAll('#inputs section.input').length === 2);

  const warnings = await page.$$eval('#inputs section.input:nth-child(1) ul.warnings li', (lis) => lis.map((li) => li.textContent));
  const onDisk = cliConvert({ name: 'short.img', paths: [short] }, 0, '000 Demo Song.mid', {});
  assert.equal(warnings.length, 1);
  assert.ok(onDisk.stderr.includes(`warning: ${warnings[0]}`), `"${warnings[0]}" not in:\n${onDisk.stderr}`);

  const damage = await page.textContent('#inputs section.input:nth-child(2) tr.song td.damage');
  const ofSong = cliConvert({ name: 'cut.sng', paths: [cut] }, -1, 'cut.mid', {});
  assert.match(damage, /^cut\.sng is damaged \(.+\): cut\.mid holds what could be converted$/);
  assert.ok(ofSong.stderr.includes(`warning: ${damage}`), `"${damage}" not in:\n${ofSong.stderr}`);
});

test('the selected song\'s piano roll is drawn, and drawn anew for another song', async () => {
  await give(diskInputs.find((i) => i.name === 'demo-disk.img'));
  const picture = () => page.evaluate(() => {
    const canvas = document.getElementById('roll');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let coloured = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
      if (Math.max(r, g, b) - Math.min(r, g, b) > 60) ++coloured;
    }
    return { coloured, data: canvas.toDataURL() };
  });
  const first = await picture();
  assert.ok(first.coloured > 200, `only ${first.coloured} note pixels`);
  await page.click('#inputs tr.song:nth-child(3) td:nth-child(2)');
  assert.equal(await page.textContent('#roll-title'), 'Waltz');
  const third = await picture();
  assert.ok(third.coloured > 200);
  assert.notEqual(third.data, first.data);
});

test('Play sounds the selected song through Web Audio with the bundled SoundFont, and Stop stops it', async () => {
  await give(diskInputs.find((i) => i.name === 'demo-disk.img'));
  await page.click('#play');
  await page.waitForFunction(() => isPlaying(), null, { timeout: 60000 });
  assert.equal(await page.textContent('#play-status'), 'Playing Demo Song');
  assert.ok(requested.some((url) => url.endsWith('/play/TimGM6mb.sf2')));
  await page.click('#stop');
  assert.equal(await page.evaluate(() => isPlaying()), false);
});

test('opened from its folder, without a server, the page converts as well', async () => {
  const local = await context.newPage();
  await local.goto(`file://${env.site}/index.html`);
  await local.waitForSelector('body[data-ready="true"]');
  const input = diskInputs.find((i) => i.name === 'demo-disk.img');
  await local.setInputFiles('#files', input.paths);
  await local.waitForSelector('#inputs tr.song');
  const [download] = await Promise.all([local.waitForEvent('download'),
    local.click('#inputs tr.song:nth-child(1) button.save')]);
  const cli = cliConvert(input, 0, download.suggestedFilename(), {});
  assert.equal(Buffer.compare(fs.readFileSync(await download.path()), cli.midi), 0);
  await local.close();
});

test('the page asks nothing of any other origin', () => {
  assert.ok(requested.length >= 4);
  for (const url of requested) assert.ok(url.startsWith(origin) || url.startsWith('blob:') || url.startsWith('data:'), url);
});
