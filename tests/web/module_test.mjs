// The WebAssembly module against the command line: the same bytes and the
// same words for every input, song and form.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';

import { cliConvert, cliConvertAll, env, forms, inputs, tempFolder, uploads, zipListing } from './web_support.mjs';

const require = createRequire(import.meta.url);
const createTembrix = require(path.join(env.site, 'tembrix.js'));
const module = await createTembrix({ wasmBinary: fs.readFileSync(path.join(env.site, 'tembrix.wasm')) });
let nextId = 1;

const open = (label, files) => module.openUpload(nextId++, label, files);

// The forms on the raw image and the songs; the other disk forms differ from
// it only in how the disk is read.
const formsOf = (input) => (input.name === 'demo-disk.img' || input.name.endsWith('.sng') ? forms : [forms[0]]);

for (const input of inputs()) {
  test(`${input.name}: every song as the command line writes it`, () => {
    const opened = open(input.name, uploads(input));
    assert.equal(opened.error, undefined, opened.error);
    assert.ok(opened.songs.length > 0);
    for (const song of opened.songs) {
      for (const form of formsOf(input)) {
        const page = module.convertSong(opened.id, song.slot, form.formatZero, form.title);
        const cli = cliConvert(input, song.slot, song.file, form);
        assert.equal(cli.status, 0, cli.stderr);
        assert.ok(page.midi, `${input.name} ${song.slot}: ${page.messages}`);
        assert.equal(Buffer.compare(Buffer.from(page.midi), cli.midi), 0, `${input.name} slot ${song.slot} ${JSON.stringify(form)}`);
        assert.equal(page.file, song.file);
        for (const message of page.messages) assert.ok(cli.stderr.includes(message), `"${message}" not in:\n${cli.stderr}`);
        const said = cli.stderr.split('\n').filter((line) => line.startsWith('tembrix: warning: ')).length;
        assert.equal(page.messages.length, said, cli.stderr);
      }
    }
    module.closeUpload(opened.id);
  });
}

test('each disk\'s "Download all" holds the files of convert --all, under their names', () => {
  for (const input of inputs().filter((i) => !i.name.endsWith('.sng'))) {
    const opened = open(input.name, uploads(input));
    for (const form of [forms[0], forms[3]]) {
      const all = module.downloadAll(opened.id, form.formatZero, form.title);
      assert.deepEqual(zipListing(all.zip), cliConvertAll(input, form), input.name);
    }
    module.closeUpload(opened.id);
  }
});

test('the song list: slots, names, lengths and playing tracks of the demo disk', () => {
  const input = inputs().find((i) => i.name === 'demo-disk.img');
  const opened = open(input.name, uploads(input));
  assert.equal(opened.form, 'raw image');
  assert.deepEqual(opened.songs.map((s) => [s.slot, s.file]),
    [[0, '000 Demo Song.mid'], [2, '002 C Major Scale.mid'], [3, '003 Waltz.mid'], [5, '005 Drum Pattern 120.mid'],
      [10, '010 Arp.mid']]);
  const demo = opened.songs[0];
  assert.ok(demo.tracks >= 2 && demo.tracks <= 8, String(demo.tracks));
  assert.ok(demo.seconds > 10 && demo.seconds < 60, String(demo.seconds));
  assert.equal(opened.archive, 'demo-disk.zip');
});

test('a file that is neither a disk nor a song is said as the command line says it, and the module goes on', () => {
  const png = new Uint8Array(600);
  png.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  for (const bad of [{ name: 'photo.png', bytes: png }, { name: 'note.txt', bytes: new TextEncoder().encode('milk, eggs\n') }]) {
    const refused = open(bad.name, [bad]);
    assert.ok(refused.error, bad.name);
    const cli = cliConvert({ name: bad.name, paths: [writeTemp(bad.name, bad.bytes)] }, -1, 'out.mid', forms[0]);
    assert.notEqual(cli.status, 0);
    assert.ok(cli.stderr.includes(refused.error), `"${refused.error}" not in:\n${cli.stderr}`);
  }

  const empty = open('empty.img', [{ name: 'empty.img', bytes: new Uint8Array(0) }]);
  assert.ok(empty.error);

  // Refused in the words the command line uses; a spoilt stream's reason is the inflater's own.
  const packed = zlib.gzipSync(fs.readFileSync(path.join(env.source, 'examples/demo-disk.img')));
  const spoilt = Uint8Array.from(packed);
  spoilt[12] ^= 0xFF;
  const compressed = [
    { name: 'cut.img.gz', bytes: packed.subarray(0, packed.length / 2), sameWords: true },
    { name: 'bomb.img.gz', bytes: zlib.gzipSync(Buffer.alloc(9 << 20)), sameWords: true },
    { name: 'spoilt.img.gz', bytes: spoilt, sameWords: false },
  ];
  for (const { name, bytes, sameWords } of compressed) {
    const refused = open(name, [{ name, bytes }]);
    assert.ok(refused.error, name);
    const cli = cliConvert({ name, paths: [writeTemp(name, bytes)] }, 0, 'out.mid', forms[0]);
    assert.notEqual(cli.status, 0);
    if (sameWords) assert.ok(cli.stderr.includes(refused.error), `"${refused.error}" not in:\n${cli.stderr}`);
    else assert.match(refused.error, /gzip data cannot be inflated/);
  }

  const after = open('demo.sng', uploads({ paths: [path.join(env.source, 'examples/demo.sng')] }));
  assert.equal(after.error, undefined);
  assert.equal(after.songs[0].file, 'demo.mid');
});

function writeTemp(name, bytes) {
  const folder = tempFolder('bad');
  fs.writeFileSync(path.join(folder, name), bytes);
  return path.join(folder, name);
}
