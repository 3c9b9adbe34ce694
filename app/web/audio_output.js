// Linked with --pre-js: the game's sound through an AudioWorklet where the browser has one. SDL's Web Audio
// output asks the audio context for a ScriptProcessorNode (deprecated: every start logged so) and fills its
// buffer in `onaudioprocess`; here the context hands it a node of the same shape instead, whose buffers go to
// an AudioWorklet processor that plays them. The processor keeps about two of SDL's buffers queued and asks
// for the next one as it drains, so the mixer runs on the main thread as before, at the same buffer size.
// Without AudioWorklet (an old browser, a page not served over HTTPS), or when its module cannot be loaded,
// SDL gets the browser's own ScriptProcessorNode.
(function () {
  var Context = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
  if (!Context || typeof AudioWorkletNode === 'undefined' || !Context.prototype.createScriptProcessor) return;
  var PROCESSOR = 'tilepath-output';
  // The processor: a queue of the blocks the page posts (one Float32Array per channel), played in order;
  // silence while the queue is empty; one request for a block at a time while less than `low` frames wait.
  var processorSource = [
    'class TilepathOutput extends AudioWorkletProcessor {',
    '  constructor(options) {',
    '    super();',
    '    this.queue = []; this.offset = 0; this.queued = 0; this.low = options.processorOptions.low;',
    '    this.asked = true;',
    '    this.port.onmessage = (e) => { this.queue.push(e.data); this.queued += e.data[0].length; this.asked = false; };',
    '    this.port.postMessage(0);',
    '  }',
    '  process(inputs, outputs) {',
    '    const out = outputs[0], frames = out[0].length;',
    '    for (let n = 0; n < frames && this.queue.length;) {',
    '      const block = this.queue[0], take = Math.min(frames - n, block[0].length - this.offset);',
    '      for (let c = 0; c < out.length; c++)',
    '        out[c].set(block[Math.min(c, block.length - 1)].subarray(this.offset, this.offset + take), n);',
    '      n += take; this.offset += take; this.queued -= take;',
    '      if (this.offset >= block[0].length) { this.queue.shift(); this.offset = 0; }',
    '    }',
    '    if (!this.asked && this.queued < this.low) { this.asked = true; this.port.postMessage(0); }',
    '    return true;',
    '  }',
    '}',
    "registerProcessor('" + PROCESSOR + "', TilepathOutput);",
  ].join('\n');
  var moduleOf = new WeakMap();  // audio context -> the processor's module loading into it
  var browsersOwn = Context.prototype.createScriptProcessor;

  Context.prototype.createScriptProcessor = function (bufferSize, inputChannels, outputChannels) {
    var context = this;
    if (inputChannels) return browsersOwn.apply(context, arguments);  // capture: the game records nothing
    var loading = moduleOf.get(context);
    if (!loading) {
      var url = URL.createObjectURL(new Blob([processorSource], { type: 'text/javascript' }));
      loading = context.audioWorklet.addModule(url);
      moduleOf.set(context, loading);
    }
    // What SDL sees: onaudioprocess, connect and disconnect, and an output buffer of its size per call.
    var node = { onaudioprocess: null, bufferSize: bufferSize, target: null, stopped: false, worklet: null,
                 blocksFilled: 0 };
    var buffer = { numberOfChannels: outputChannels, length: bufferSize, sampleRate: context.sampleRate,
                   duration: bufferSize / context.sampleRate, channels: [],
                   getChannelData: function (c) { return this.channels[c]; } };
    var fill = function () {
      if (node.stopped) return;
      for (var c = 0; c < outputChannels; c++) buffer.channels[c] = new Float32Array(bufferSize);
      if (node.onaudioprocess) node.onaudioprocess({ outputBuffer: buffer, playbackTime: context.currentTime });
      node.blocksFilled++;
      node.worklet.port.postMessage(buffer.channels, buffer.channels.map(function (a) { return a.buffer; }));
    };
    node.connect = function (target) {
      node.target = target;
      if (node.worklet) node.worklet.connect(target);
    };
    node.disconnect = function () {
      node.stopped = true;
      if (node.worklet) node.worklet.disconnect();
    };
    loading.then(function () {
      if (node.stopped) return;
      node.worklet = new AudioWorkletNode(context, PROCESSOR, {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [outputChannels],
        processorOptions: { low: 2 * bufferSize },
      });
      node.worklet.port.onmessage = fill;
      if (node.target) node.worklet.connect(node.target);
    }).catch(function (e) {
      console.warn('[warning] web: no audio worklet (' + (e && e.message) + '); sound through a script processor');
      if (node.stopped) return;
      var own = browsersOwn.call(context, bufferSize, 0, outputChannels);
      own.onaudioprocess = function (event) { if (node.onaudioprocess) node.onaudioprocess(event); };
      node.connect = function (target) { own.connect(target); };
      node.disconnect = function () { node.stopped = true; own.disconnect(); };
      if (node.target) own.connect(node.target);
    });
    return node;
  };
})();
