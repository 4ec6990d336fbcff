// The page's sound player. The program's sound model decides every reply on the game's clock, as
// in every build (core/SoundPlayback); this file only makes the sound WebSound asks for. Each alias is its own sound: decoded
// files (WAV and whatever the browser's decodeAudioData reads) play as buffer sources, MIDI files
// through one FluidSynth synthesizer (js-synthesizer) with the bundled General MIDI soundfont,
// which holds one piece of music at a time, as the desktop's mixer does.
//
// Browsers keep an AudioContext suspended until the user's first gesture: the first key, click or
// touch resumes it.
'use strict';

globalThis.LeapforgeSound = (() => {
    const soundFontUrl = 'TimGM6mb.sf2';
    let context = null;
    let master = null;
    let volume = 1;
    const sounds = new Map();  // alias -> effect {buffer, source, offset, startedAt, playing} or music {smf}

    function audio() {
        if (!context) {
            context = new AudioContext();
            master = context.createGain();
            master.gain.value = volume;
            master.connect(context.destination);
        }
        return context;
    }

    function resumeOnGesture() {
        if (context && context.state === 'suspended') context.resume();
    }
    for (const type of ['keydown', 'pointerdown', 'touchstart'])
        globalThis.addEventListener(type, resumeOnGesture, {capture: true});

    // Effects: a position kept against the context's clock, so a pause continues where it halted.
    function silence(effect) {
        if (!effect.source) return;
        effect.source.onended = null;
        try {
            effect.source.stop();
        } catch (e) {
            // never started
        }
        effect.source.disconnect();
        effect.source = null;
    }

    function sound(effect) {
        silence(effect);
        if (!effect.playing || !effect.buffer) return;  // still decoding: sounds once decoded
        const source = audio().createBufferSource();
        source.buffer = effect.buffer;
        source.connect(master);
        const offset = Math.min(effect.offset, effect.buffer.duration);
        source.start(0, offset);
        effect.startedAt = context.currentTime - offset;
        source.onended = () => {
            if (effect.source === source) effect.source = null;
        };
        effect.source = source;
    }

    function position(effect) {
        return effect.source ? context.currentTime - effect.startedAt : effect.offset;
    }

    // Music: one synthesizer; its work is queued so the commands keep their order.
    let synth = null;
    let musicQueue = Promise.resolve();
    let musicOwner = null;

    function music(task) {
        musicQueue = musicQueue.then(task).catch((error) => console.warn('music:', error));
    }

    async function synthesizer() {
        if (synth) return synth;
        await JSSynth.waitForReady();
        const made = new JSSynth.Synthesizer();
        made.init(audio().sampleRate);
        made.createAudioNode(context, 8192).connect(master);
        const response = await fetch(soundFontUrl);
        if (!response.ok) throw new Error('no soundfont: ' + response.status);
        await made.loadSFont(await response.arrayBuffer());
        synth = made;
        return synth;
    }

    function quiet(s) {
        s.stopPlayer();
        s.midiAllSoundsOff();
    }

    const player = {
        load(alias, bytes, midi) {
            if (midi) {
                sounds.set(alias, {smf: bytes.buffer});
                if (globalThis.JSSynth) music(synthesizer);  // the soundfont loads while the game starts
                return;
            }
            const effect = {buffer: null, source: null, offset: 0, startedAt: 0, playing: false};
            sounds.set(alias, effect);
            audio().decodeAudioData(bytes.buffer).then(
                (buffer) => {
                    effect.buffer = buffer;
                    // Started while decoding: it joins at the position it would have reached.
                    if (effect.playing) {
                        effect.offset = context.currentTime - effect.startedAt;
                        if (effect.offset < buffer.duration) sound(effect);
                    }
                },
                () => sounds.delete(alias));
        },
        unload(alias) {
            player.halt(alias);
            sounds.delete(alias);
        },
        unloadAll() {
            for (const alias of [...sounds.keys()]) player.unload(alias);
        },
        start(alias) {
            const entry = sounds.get(alias);
            if (!entry) return;
            if (entry.smf) {
                if (!globalThis.JSSynth) return;
                music(async () => {
                    const s = await synthesizer();
                    quiet(s);
                    await s.resetPlayer();
                    await s.addSMFDataToPlayer(entry.smf.slice(0));
                    s.playPlayer();
                    musicOwner = alias;
                });
                return;
            }
            entry.playing = true;
            entry.offset = 0;
            entry.startedAt = audio().currentTime;
            sound(entry);
        },
        pause(alias) {
            const entry = sounds.get(alias);
            if (!entry) return;
            if (entry.smf) {
                music(() => {
                    if (synth && musicOwner === alias) quiet(synth);
                });
                return;
            }
            entry.offset = position(entry);
            entry.playing = false;
            silence(entry);
        },
        resume(alias) {
            const entry = sounds.get(alias);
            if (!entry) return;
            if (entry.smf) {
                music(() => {
                    if (synth && musicOwner === alias) synth.playPlayer();
                });
                return;
            }
            entry.playing = true;
            sound(entry);
        },
        halt(alias) {
            const entry = sounds.get(alias);
            if (!entry) return;
            if (entry.smf) {
                music(async () => {
                    if (!synth || musicOwner !== alias) return;
                    quiet(synth);
                    await synth.resetPlayer();
                    musicOwner = null;
                });
                return;
            }
            entry.playing = false;
            entry.offset = 0;
            silence(entry);
        },
        setVolume(gain) {
            volume = gain;
            if (master) master.gain.value = gain;
        },
        // For the page and its test: the AudioContext's state ("suspended" before any gesture), the
        // aliases sounding now, and the node all sound goes through.
        state() {
            return context ? context.state : 'none';
        },
        sounding() {
            const aliases = [];
            for (const [alias, entry] of sounds) {
                if (entry.smf ? synth && musicOwner === alias && synth.isPlayerPlaying() : entry.source) aliases.push(alias);
            }
            return aliases;
        },
        output() {
            audio();
            return master;
        },
    };
    return player;
})();
