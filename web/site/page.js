// The page around the core: it reads the person's files, hands them to the
// module and shows what the module says. Every conversion and every sentence
// about a disk or a song comes from the module.
'use strict';

const page = {
  module: null,
  nextId: 1,
  selected: null, // {id, slot, name}
};

const $ = (id) => document.getElementById(id);

function loadScript(source) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = source;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${source} could not be loaded`));
    document.head.append(script);
  });
}

function form() {
  return { formatZero: $('format0').checked, title: $('title').checked };
}

function say(text, isError) {
  const item = document.createElement('li');
  item.textContent = text;
  if (isError) item.className = 'error';
  $('messages').append(item);
}

function save(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

function length(seconds) {
  if (seconds === undefined) return '';
  const whole = Math.round(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

function cell(row, text, className) {
  const td = document.createElement('td');
  td.textContent = text;
  if (className) td.className = className;
  row.append(td);
  return td;
}

function saveSong(id, slot) {
  const { formatZero, title } = form();
  const result = page.module.convertSong(id, slot, formatZero, title);
  for (const message of result.messages) say(message, !result.midi);
  if (result.midi) save(result.file, result.midi, 'audio/midi');
}

function saveAll(id) {
  const { formatZero, title } = form();
  const result = page.module.downloadAll(id, formatZero, title);
  if (result.error) return say(result.error, true);
  for (const message of result.messages) say(message);
  save(result.file, result.zip, 'application/zip');
}

function select(id, song, row) {
  document.querySelectorAll('tr.selected').forEach((r) => r.classList.remove('selected'));
  row.classList.add('selected');
  page.selected = { id, slot: song.slot, name: song.name };
  drawSelected();
}

function drawSelected() {
  if (!page.selected) return;
  const { formatZero, title } = form();
  const roll = page.module.songRoll(page.selected.id, page.selected.slot, formatZero, title);
  $('roll-view').hidden = false;
  $('roll-title').textContent = page.selected.name;
  if (roll.error) return say(roll.error, true);
  drawPianoRoll($('roll'), roll);
}

async function playSelected() {
  if (!page.selected) return;
  const { formatZero, title } = form();
  const result = page.module.convertSong(page.selected.id, page.selected.slot, formatZero, title);
  if (!result.midi) return result.messages.forEach((message) => say(message, true));
  $('play-status').textContent = 'Starting…';
  try {
    await playMidi(result.midi);
    $('play-status').textContent = `Playing ${page.selected.name}`;
  } catch (error) {
    $('play-status').textContent = `Cannot play here: ${error.message}`;
  }
}

function showInput(label, opened) {
  const section = document.createElement('section');
  section.className = 'input';
  section.dataset.id = opened.id;
  const heading = document.createElement('h2');
  heading.textContent = `${label} (${opened.form})`;
  section.append(heading);
  if (opened.warnings.length) {
    const list = document.createElement('ul');
    list.className = 'warnings';
    for (const warning of opened.warnings) {
      const item = document.createElement('li');
      item.textContent = warning;
      list.append(item);
    }
    section.append(list);
  }
  const table = document.createElement('table');
  table.innerHTML = '<thead><tr><th>Slot</th><th>Name</th><th>Length</th><th>Tracks</th>' +
    '<th>MIDI file</th><th>Damage</th></tr></thead>';
  const body = document.createElement('tbody');
  for (const song of opened.songs) {
    const row = document.createElement('tr');
    row.className = 'song';
    cell(row, song.slot < 0 ? '' : String(song.slot), 'number');
    cell(row, song.name);
    cell(row, length(song.seconds), 'number');
    cell(row, song.tracks === undefined ? '' : String(song.tracks), 'number');
    const button = document.createElement('button');
    button.className = 'save';
    button.textContent = song.file;
    button.addEventListener('click', (event) => { event.stopPropagation(); saveSong(opened.id, song.slot); });
    cell(row, '').append(button);
    cell(row, song.messages.join('\n'), 'damage');
    row.addEventListener('click', () => select(opened.id, song, row));
    body.append(row);
  }
  table.append(body);
  section.append(table);
  const all = document.createElement('button');
  all.className = 'all';
  all.textContent = 'Download all';
  all.addEventListener('click', () => saveAll(opened.id));
  section.append(all);
  $('inputs').append(section);
  if (!page.selected && body.firstChild) select(opened.id, opened.songs[0], body.firstChild);
}

// A folder's files are one disk, and so are several files naming a
// directory file; any other file stands on its own.
function groups(files) {
  const top = (f) => (f.webkitRelativePath || '').split('/')[0];
  if (files.length > 1 && top(files[0]) && files.every((f) => top(f) === top(files[0])))
    return [{ label: top(files[0]), files }];
  if (files.length > 1 && files.some((f) => f.name.toLowerCase() === 'mc500dir.tnb'))
    return [{ label: 'disk', files }];
  return files.map((file) => ({ label: file.name, files: [file] }));
}

async function openFiles(list) {
  const files = Array.from(list);
  if (!files.length || !page.module) return;
  // What was open before goes, so that a page left open does not fill memory.
  $('messages').replaceChildren();
  for (const section of $('inputs').children) page.module.closeUpload(Number(section.dataset.id));
  $('inputs').replaceChildren();
  page.selected = null;
  stopMidi();
  $('play-status').textContent = '';
  $('roll-view').hidden = true;
  const started = performance.now();
  for (const group of groups(files)) {
    const uploads = await Promise.all(group.files.map(async (file) =>
      ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) })));
    const opened = page.module.openUpload(page.nextId++, group.label, uploads);
    if (opened.error) say(opened.error, true);
    else showInput(group.label, opened);
  }
  $('status').textContent = `Read in ${Math.round(performance.now() - started)} ms.`;
}

function watchDrops() {
  const drop = $('drop');
  document.addEventListener('dragover', (event) => { event.preventDefault(); drop.classList.add('over'); });
  document.addEventListener('dragleave', () => drop.classList.remove('over'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    openFiles(event.dataTransfer.files);
  });
  // Emptied once read, so that choosing the same file again reads it again.
  for (const input of [$('files'), $('folder')]) {
    input.addEventListener('change', async (event) => {
      await openFiles(event.target.files);
      event.target.value = '';
    });
  }
  $('play').addEventListener('click', playSelected);
  $('stop').addEventListener('click', () => { stopMidi(); $('play-status').textContent = ''; });
  $('format0').addEventListener('change', drawSelected);
  $('title').addEventListener('change', drawSelected);
}

// Opened from a folder (file:), the browser fetches no .wasm but loads
// scripts: the module's bytes then come from one.
async function startModule() {
  if (location.protocol !== 'file:') return createTembrix();
  await loadScript('tembrix-wasm.js');
  return createTembrix({ wasmBinary: Uint8Array.from(atob(tembrixWasmBase64), (c) => c.charCodeAt(0)) });
}

watchDrops();
startModule().then((module) => {
  page.module = module;
  $('status').textContent = 'Ready.';
  document.body.dataset.ready = 'true';
}, (error) => {
  $('status').textContent = `This browser could not start the converter: ${error}`;
});
