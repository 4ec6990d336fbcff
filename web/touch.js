// On-screen buttons for touch devices: left, right, jump, pause and save. Each sends the same key
// events as the keyboard (keydown while a finger is on it, keyup when it leaves), dispatched at
// the game's canvas so they take the keyboard's own way into the program. Shown only where the
// main pointer is coarse or touch events exist; other pages get nothing.
'use strict';

globalThis.LeapforgeTouch = (() => {
    // The default keys of the settings file: jump Space, left and right arrows, pause Q, save R.
    const buttons = [
        {name: 'left', label: '\u25C0', key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37},
        {name: 'right', label: '\u25B6', key: 'ArrowRight', code: 'ArrowRight', keyCode: 39},
        {name: 'jump', label: 'Jump', key: ' ', code: 'Space', keyCode: 32},
        {name: 'pause', label: 'Pause', key: 'q', code: 'KeyQ', keyCode: 81},
        {name: 'save', label: 'Save', key: 'r', code: 'KeyR', keyCode: 82},
    ];

    function isTouchDevice() {
        return (globalThis.matchMedia && matchMedia('(pointer: coarse)').matches) || 'ontouchstart' in globalThis;
    }

    function send(type, button) {
        const target = document.querySelector('canvas') || document.body;
        const event = new KeyboardEvent(type, {key: button.key, code: button.code, bubbles: true, cancelable: true});
        // keyCode and which are read-only in the event's constructor; older code reads them.
        Object.defineProperty(event, 'keyCode', {get: () => button.keyCode});
        Object.defineProperty(event, 'which', {get: () => button.keyCode});
        target.dispatchEvent(event);
    }

    function attach(element, button) {
        const fingers = new Set();
        const press = (event) => {
            event.preventDefault();
            element.setPointerCapture(event.pointerId);
            if (fingers.size === 0) send('keydown', button);
            fingers.add(event.pointerId);
            element.classList.add('lf-held');
        };
        const release = (event) => {
            if (!fingers.delete(event.pointerId) || fingers.size) return;
            send('keyup', button);
            element.classList.remove('lf-held');
        };
        element.addEventListener('pointerdown', press);
        for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) element.addEventListener(type, release);
        element.addEventListener('contextmenu', (event) => event.preventDefault());
    }

    function show() {
        if (document.querySelector('.lf-touch')) return;
        const bar = document.createElement('div');
        bar.className = 'lf-touch';
        for (const button of buttons) {
            const element = document.createElement('button');
            element.className = 'lf-touch-' + button.name;
            element.textContent = button.label;
            element.setAttribute('aria-label', button.name);
            attach(element, button);
            bar.appendChild(element);
        }
        const style = document.createElement('style');
        style.textContent = `
.lf-touch { position: fixed; left: 0; right: 0; bottom: 0; display: flex; justify-content: space-between;
  gap: 0.5em; padding: 0.8em; touch-action: none; user-select: none; -webkit-user-select: none; }
.lf-touch button { min-width: 3.6em; min-height: 3.6em; font: bold 16px sans-serif; border-radius: 0.8em;
  border: 2px solid #666; background: rgba(255, 255, 255, 0.6); touch-action: none; }
.lf-touch button.lf-held { background: rgba(160, 200, 255, 0.9); }
.lf-touch-jump { margin-left: auto; }
`;
        document.head.appendChild(style);
        document.body.appendChild(bar);
    }

    // The eight keys may have been set otherwise: the page passes a button's key anew,
    // e.g. setKey('jump', {key: 'z', code: 'KeyZ', keyCode: 90}).
    function setKey(name, key) {
        const button = buttons.find((b) => b.name === name);
        if (button) Object.assign(button, key);
    }

    if (isTouchDevice()) {
        if (document.body)
            show();
        else
            document.addEventListener('DOMContentLoaded', show);
    }
    return {show, setKey, isTouchDevice};
})();
