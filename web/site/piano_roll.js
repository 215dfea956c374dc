// Draws the core's piano roll of a song: notes as bars on their keys, bar
// lines, and the places where the song is damaged.
'use strict';

const kTrackColours = ['#777', '#d33', '#e80', '#bb0', '#3a3', '#0aa', '#36d', '#85d', '#d4a'];

function drawPianoRoll(canvas, roll) {
  const scale = window.devicePixelRatio || 1;
  const width = canvas.clientWidth || canvas.width;
  const height = canvas.clientHeight || canvas.height;
  canvas.width = Math.round(width * scale);
  canvas.height = Math.round(height * scale);
  const g = canvas.getContext('2d');
  g.setTransform(scale, 0, 0, scale, 0, 0);
  g.fillStyle = '#fff';
  g.fillRect(0, 0, width, height);
  const length = Math.max(roll.lengthTicks, 1);
  const low = roll.lowestKey < 0 ? 60 : roll.lowestKey - 1;
  const high = roll.highestKey < 0 ? 72 : roll.highestKey + 1;
  const keyHeight = height / (high - low + 1);
  const x = (tick) => (tick / length) * width;
  const y = (key) => (high - key) * keyHeight;

  for (let key = low; key <= high; ++key) {
    if ([1, 3, 6, 8, 10].includes(key % 12)) {
      g.fillStyle = '#f3f3f3';
      g.fillRect(0, y(key), width, keyHeight);
    }
  }
  g.strokeStyle = '#ddd';
  g.lineWidth = 1;
  for (const tick of roll.bars) {
    g.beginPath();
    g.moveTo(Math.round(x(tick)) + 0.5, 0);
    g.lineTo(Math.round(x(tick)) + 0.5, height);
    g.stroke();
  }
  const notes = roll.notes;
  for (let i = 0; i + 4 < notes.length; i += 5) {
    const [track, key, , start, end] = notes.subarray(i, i + 5);
    g.fillStyle = kTrackColours[track % kTrackColours.length];
    g.fillRect(x(start), y(key), Math.max(x(end) - x(start), 1), Math.max(keyHeight - 1, 1));
  }
  g.strokeStyle = '#c00';
  g.lineWidth = 2;
  for (const place of roll.damage) {
    g.beginPath();
    g.moveTo(x(place.tick), 0);
    g.lineTo(x(place.tick), height);
    g.stroke();
  }
}
