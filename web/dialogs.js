// Page dialogs for the program's message boxes and its open-file dialog. Each returns a promise
// the program awaits (WebDialogs). While one is open, key presses stay with it and never reach the
// game; key releases pass, so no key the player held stays down in the game.
'use strict';

globalThis.LeapforgeDialogs = (() => {
    function element(tag, className, text) {
        const made = document.createElement(tag);
        if (className) made.className = className;
        if (text !== undefined) made.textContent = text;
        return made;
    }

    // Shows `dialog` modally until `settle` is called; keydowns are kept from the game meanwhile.
    function modal(dialog, onKey) {
        return new Promise((resolve) => {
            const keep = (event) => {
                event.stopPropagation();
                if (onKey) onKey(event);
            };
            const settle = (value) => {
                globalThis.removeEventListener('keydown', keep, true);
                dialog.close();
                dialog.remove();
                resolve(value);
            };
            globalThis.addEventListener('keydown', keep, true);
            document.body.appendChild(dialog);
            dialog.showModal();
            dialog.settle = settle;
        });
    }

    function messageBox(caption, text, warning) {
        const dialog = element('dialog', 'lf-dialog lf-box');
        dialog.setAttribute('role', 'alertdialog');
        dialog.appendChild(element('h2', 'lf-caption', caption));
        const body = element('div', 'lf-body');
        body.appendChild(element('span', warning ? 'lf-icon lf-warning' : 'lf-icon lf-information',
                                 warning ? '\u26A0' : '\u2139'));
        body.appendChild(element('p', 'lf-text', text));
        dialog.appendChild(body);
        const ok = element('button', 'lf-ok', 'OK');
        dialog.appendChild(ok);
        const shown = modal(dialog, (event) => {
            if (event.key === 'Enter' || event.key === ' ' || event.key === 'Escape') {
                event.preventDefault();
                dialog.settle();
            }
        });
        ok.addEventListener('click', () => dialog.settle());
        dialog.addEventListener('cancel', (event) => {
            event.preventDefault();
            dialog.settle();
        });
        ok.focus();
        return shown;
    }

    // entries: names, a folder's ending in '/'; resolves with the index taken, or -1.
    function chooseEntry(title, filter, folder, entries) {
        const dialog = element('dialog', 'lf-dialog lf-chooser');
        dialog.appendChild(element('h2', 'lf-caption', title));
        dialog.appendChild(element('p', 'lf-folder', folder));
        const list = element('select', 'lf-entries');
        list.size = Math.max(2, Math.min(12, entries.length));
        entries.forEach((name, index) => {
            const option = element('option', name.endsWith('/') ? 'lf-folder-entry' : 'lf-file-entry', name);
            option.value = String(index);
            list.appendChild(option);
        });
        if (entries.length) list.selectedIndex = 0;
        dialog.appendChild(list);
        dialog.appendChild(element('p', 'lf-filter', filter));
        const buttons = element('div', 'lf-buttons');
        const open = element('button', 'lf-open', 'Open');
        const cancel = element('button', 'lf-cancel', 'Cancel');
        buttons.append(open, cancel);
        dialog.appendChild(buttons);
        const take = () => dialog.settle(list.selectedIndex >= 0 ? list.selectedIndex : -1);
        const shown = modal(dialog, (event) => {
            if (event.key === 'Enter') {
                event.preventDefault();
                take();
            } else if (event.key === 'Escape') {
                event.preventDefault();
                dialog.settle(-1);
            } else if (event.key === 'Backspace' && entries[0] === '../') {
                event.preventDefault();
                dialog.settle(0);
            }
        });
        list.addEventListener('dblclick', take);
        open.addEventListener('click', take);
        cancel.addEventListener('click', () => dialog.settle(-1));
        dialog.addEventListener('cancel', (event) => {
            event.preventDefault();
            dialog.settle(-1);
        });
        list.focus();
        return shown;
    }

    // Dialog looks, kept beside their code so the page needs no stylesheet of its own for them.
    const style = document.createElement('style');
    style.textContent = `
.lf-dialog { font: 14px sans-serif; min-width: 16em; max-width: 32em; border: 1px solid #888; }
.lf-dialog::backdrop { background: rgba(0, 0, 0, 0.35); }
.lf-caption { font-size: 1em; margin: 0 0 0.6em; }
.lf-body { display: flex; gap: 0.8em; align-items: flex-start; }
.lf-icon { font-size: 2em; line-height: 1; }
.lf-warning { color: #c80; }
.lf-information { color: #06c; }
.lf-text { white-space: pre-wrap; margin: 0.2em 0 1em; }
.lf-ok, .lf-buttons { display: block; margin-left: auto; }
.lf-buttons { display: flex; gap: 0.5em; justify-content: flex-end; margin-top: 0.6em; }
.lf-entries { width: 100%; }
.lf-folder, .lf-filter { margin: 0.3em 0; color: #555; word-break: break-all; }
`;
    document.head.appendChild(style);

    return {messageBox, chooseEntry};
})();
