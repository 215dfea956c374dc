// Play through Web Audio: FluidSynth compiled for the web (js-synthesizer)
// with the General MIDI SoundFont TimGM6mb, both fetched from the page's own
// folder the first time Play is pressed, and fed the very bytes a save gives.
'use strict';

const player = {
  synth: null,
  starting: null,
};

async function startSynth() {
  await loadScript('play/libfluidsynth-2.4.6.js');
  await loadScript('play/js-synthesizer.min.js');
  await JSSynth.waitForReady();
  const context = new AudioContext();
  const synth = new JSSynth.Synthesizer();
  synth.init(context.sampleRate);
  synth.createAudioNode(context, 8192).connect(context.destination);
  const font = await fetch('play/TimGM6mb.sf2');
  if (!font.ok) throw new Error('the SoundFont could not be loaded');
  await synth.loadSFont(await font.arrayBuffer());
  player.context = context;
  return synth;
}

async function playMidi(midi) {
  if (!player.synth) {
    player.starting = player.starting || startSynth();
    player.synth = await player.starting;
  }
  await player.context.resume();
  const synth = player.synth;
  if (synth.isPlayerPlaying()) synth.stopPlayer();
  await synth.resetPlayer();
  await synth.addSMFDataToPlayer(midi.slice().buffer);
  await synth.playPlayer();
}

function stopMidi() {
  if (!player.synth) return;
  player.synth.stopPlayer();
  player.synth.midiAllSoundsOff();
}

function isPlaying() {
  return Boolean(player.synth && player.synth.isPlayerPlaying());
}
