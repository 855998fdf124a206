// The page around the show: the setup choices that mean something in a browser (the
// canvas size stands for the display mode, "Windowed" or full screen, multisampling as
// WebGL offers it), Start and "Die :(", then the show on the canvas until it ends or a
// key stops it. window.rz.state tells a test or a script where the page stands:
// "starting", "dialog", "loading", "playing", "ended" or "error"; rz.states lists every
// state it went through.
'use strict';

window.rz = { state: 'starting', states: ['starting'] };

const $ = (id) => document.getElementById(id);
// Canvas sizes offered, with the screen's own size among them.
const kSizes = [[640, 480], [800, 600], [1024, 768], [1280, 960]];

function setState(state, text) {
  window.rz.state = state;
  window.rz.states.push(state);
  $('rz-status').hidden = !text;
  $('rz-status').textContent = text || '';
}

function drawLogo() {
  const width = 200, height = 100;
  const pixels = Module.HEAPU8.slice(Module._rzLogo(), Module._rzLogo() + width * height * 4);
  $('rz-logo').getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(pixels.buffer), width, height), 0, 0);
}

function fillSizes() {
  const screenSize = [screen.width * devicePixelRatio, screen.height * devicePixelRatio].map(Math.round);
  const sizes = kSizes.concat([screenSize])
    .filter((s, i, all) => all.findIndex((t) => t[0] === s[0] && t[1] === s[1]) === i)
    .sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  for (const [w, h] of sizes) $('rz-size').add(new Option(`${w} x ${h}`, `${w}x${h}`));
  $('rz-size').value = `${screenSize[0]}x${screenSize[1]}`;
}

function fillMultisample() {
  const mask = Module._rzMultisampleMask();
  $('rz-samples').add(new Option('D3DMS_NONE', '0'));
  let index = 0;
  for (let n = 2; n <= 16; ++n)
    if (mask & (1 << n)) $('rz-samples').add(new Option(`D3DMS_${n}_SAMPLES`, String(++index)));
  $('rz-samples').onchange = () => {
    const windowed = Module._rzSelectMultisample(Number($('rz-samples').value));
    $('rz-windowed').checked = (windowed & 1) !== 0;
    $('rz-windowed').disabled = (windowed & 2) === 0;
  };
}

function showEnded() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  $('rz-stage').hidden = true;
  setState('ended', 'The show is over. Reload the page to watch it again.');
}

function start(event) {
  event.preventDefault();
  const [width, height] = $('rz-size').value.split('x').map(Number);
  const windowed = $('rz-windowed').checked;
  // Browsers start sound and full screen only inside the user's click.
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  if (AudioContext) Module.rzAudioContext = new AudioContext({ sampleRate: 44100 });
  $('rz-dialog').hidden = true;
  $('rz-stage').hidden = false;
  $('rz-stage').classList.toggle('fit', !windowed);
  if (!windowed && $('rz-stage').requestFullscreen) $('rz-stage').requestFullscreen().catch(() => {});
  if (!Module._rzStart(width, height, windowed ? 1 : 0)) {
    $('rz-stage').hidden = true;
    setState('error', 'Direct3D9 init error');
    return;
  }
  setState('loading', 'Loading…');
  // One painted frame with the message, then the load (it holds the page for a while).
  requestAnimationFrame(() => setTimeout(() => {
    Module._rzLoad(0);
    setState('playing', '');
  }, 0));
}

var Module = {
  canvas: null,
  print: (text) => console.log(text),
  // Anything the engine writes to its error stream is an error on the page.
  printErr: (text) => console.error(text),
  onShowEnd: showEnded,
  onRuntimeInitialized() {
    drawLogo();
    fillSizes();
    fillMultisample();
    $('rz-dialog').onsubmit = start;
    $('rz-die').onclick = () => { $('rz-dialog').hidden = true; setState('ended', 'Bye.'); };
    document.addEventListener('fullscreenchange', () => {
      // Leaving full screen (Escape) stops the show like any key.
      if (!document.fullscreenElement && window.rz.state === 'playing' && $('rz-stage').classList.contains('fit'))
        Module._rzStop();
    });
    $('rz-dialog').hidden = false;
    setState('dialog', '');
  },
};
