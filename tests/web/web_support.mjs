// What the page's tests share: the inputs, the command line's answers for
// them, and an independent reading of zip archives.
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

export const env = {
  site: process.env.TEMBRIX_SITE,
  cli: process.env.TEMBRIX_CLI,
  fixtureTool: process.env.TEMBRIX_FIXTURE_TOOL,
  source: process.env.TEMBRIX_SOURCE_DIR,
  nodeModules: process.env.TEMBRIX_NODE_MODULES,
};

// Removed when the process ends: the fixtures alone are tens of megabytes a run.
const made = [];
process.on('exit', () => made.forEach((folder) => fs.rmSync(folder, { recursive: true, force: true })));

export function tempFolder(prefix) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `tembrix-${prefix}-`));
  made.push(folder);
  return folder;
}

export const sha = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

// Every input the tests give both the page and the command line: the example
// disks and song, and the generated songs and image forms, made once a process.
let fixtures;
export function inputs() {
  fixtures ??= makeInputs();
  return fixtures;
}

function makeInputs() {
  const examples = path.join(env.source, 'examples');
  const generated = tempFolder('fixtures');
  execFileSync(env.fixtureTool, [path.join(examples, 'demo-disk.img'), generated]);
  const image = fs.readFileSync(path.join(examples, 'demo-disk.img'));
  // Deflate's three kinds of block: dynamic codes, the fixed code, stored.
  fs.writeFileSync(path.join(generated, 'demo-disk.img.gz'), zlib.gzipSync(image));
  fs.writeFileSync(path.join(generated, 'fixed.img.gz'), zlib.gzipSync(image, { strategy: zlib.constants.Z_FIXED }));
  fs.writeFileSync(path.join(generated, 'stored.img.gz'), zlib.gzipSync(image, { level: 0 }));
  execFileSync('python3', ['-c', 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED)' +
    '.write(sys.argv[2], "demo-disk.img")', path.join(generated, 'demo-disk.zip'), path.join(examples, 'demo-disk.img')]);
  const file = (folder, name) => ({ name, paths: [path.join(folder, name)] });
  const folder = (where, name) => {
    const at = path.join(where, name);
    return { name, folder: true, paths: fs.readdirSync(at).sort().map((f) => path.join(at, f)) };
  };
  return [
    folder(examples, 'demo-disk'),
    folder(generated, 'demo-kryoflux'),
    file(examples, 'demo-disk.img'),
    file(examples, 'demo-disk.hfe'),
    file(examples, 'demo.sng'),
    ...['demo-disk.imd', 'demo-disk.td0', 'demo-disk.scp', 'demo-disk.img.gz', 'fixed.img.gz', 'stored.img.gz', 'demo-disk.zip', 'tempo.sng', 'cut.sng', 'ports.sng']
      .map((n) => file(generated, n)),
  ];
}

export function uploads(input) {
  return input.paths.map((p) => ({ name: path.basename(p), bytes: new Uint8Array(fs.readFileSync(p)) }));
}

// The input copied where the command line runs, so that both name it alike.
function placed(input, work) {
  if (input.folder) {
    fs.mkdirSync(path.join(work, input.name));
    for (const p of input.paths) fs.copyFileSync(p, path.join(work, input.name, path.basename(p)));
  } else {
    fs.copyFileSync(input.paths[0], path.join(work, input.name));
  }
  return input.name;
}

const formFlags = ({ formatZero, title }) => [...(formatZero ? ['--format', '0'] : []), ...(title ? ['--title'] : [])];

// What `tembrix convert INPUT [--song SLOT] -o OUTCOME` writes and says.
export function cliConvert(input, slot, outcome, form) {
  const work = tempFolder('cli');
  const name = placed(input, work);
  const song = slot < 0 ? [] : ['--song', String(slot)];
  const run = spawnSync(env.cli, ['convert', name, ...song, '-o', outcome, ...formFlags(form)],
    { cwd: work, encoding: 'utf8', env: { ...process.env, NO_COLOR: '1' } });
  const out = path.join(work, outcome);
  const midi = fs.existsSync(out) ? fs.readFileSync(out) : null;
  fs.rmSync(work, { recursive: true, force: true });
  return { status: run.status, stderr: run.stderr, midi };
}

// The files `tembrix convert INPUT --all -o DIR` writes: name, size, digest.
export function cliConvertAll(input, form) {
  const work = tempFolder('cli-all');
  const name = placed(input, work);
  spawnSync(env.cli, ['convert', name, '--all', '-o', 'out', ...formFlags(form)], { cwd: work });
  const folder = path.join(work, 'out');
  const listing = fs.readdirSync(folder).sort().map((f) => {
    const bytes = fs.readFileSync(path.join(folder, f));
    return `${f} ${bytes.length} stored ${sha(bytes)}`;
  });
  fs.rmSync(work, { recursive: true, force: true });
  return listing;
}

// The archive as Python's zipfile reads it, every CRC checked.
export function zipListing(bytes) {
  const work = tempFolder('zip');
  const file = path.join(work, 'all.zip');
  fs.writeFileSync(file, bytes);
  const text = execFileSync('python3', [path.join(env.source, 'tests/conversion/read_zip.py'), file], { encoding: 'utf8' });
  fs.rmSync(work, { recursive: true, force: true });
  return text.split('\n').filter(Boolean).sort();
}

export const forms = [
  { formatZero: false, title: false },
  { formatZero: true, title: false },
  { formatZero: false, title: true },
  { formatZero: true, title: true },
];
