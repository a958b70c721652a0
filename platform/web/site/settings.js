// The player's own keys on the web page: a panel that asks for the key of each play action and
// keeps the bindings in the browser's storage, in the same text as the desktop's settings file.
// The program reads that text at its start and applies a binding at once (web_settings.cpp).
(function () {
  'use strict';
  const Stored = 'quibbo.conf';
  const page = window.Module.page;

  function storedText() {
    try { return localStorage.getItem(Stored) || ''; } catch (error) { return ''; }
  }
  page.settingsText = storedText;

  // The program's functions, called directly: ccall's answer would wait for the program to end.
  const text = (name, ...args) => window.Module.UTF8ToString(window.Module['_' + name](...args));
  const ready = () => page.state === 'running' && typeof window.Module._quibbo_settings_keys === 'function';

  const button = document.createElement('button');
  button.type = 'button';
  button.id = 'keys';
  button.textContent = 'Keys';
  button.title = 'Choose your own keys';
  document.getElementById('controls').prepend(button);

  const panel = document.createElement('div');
  panel.id = 'keys-panel';
  panel.hidden = true;
  const box = document.createElement('div');
  box.className = 'box';
  const heading = document.createElement('p');
  heading.textContent = 'Your keys for a game (the menus keep theirs):';
  const table = document.createElement('table');
  const message = document.createElement('p');
  message.id = 'keys-message';
  const defaults = document.createElement('button');
  defaults.type = 'button';
  defaults.id = 'keys-defaults';
  defaults.textContent = 'Default keys';
  const close = document.createElement('button');
  close.type = 'button';
  close.id = 'keys-close';
  close.textContent = 'Done';
  box.append(heading, table, message, defaults, close);
  panel.append(box);
  document.body.append(panel);

  let asking = -1; // the action whose key is asked for, or -1
  // A row for each action, with its title from the program (the desktop's settings screen
  // uses the same), made when the panel first opens.
  const titles = [];
  const rows = [];
  function makeRows() {
    for (let action = 0; ; action++) {
      const name = text('quibbo_settings_title', action);
      if (!name) break;
      titles.push(name);
      const row = table.insertRow();
      row.insertCell().textContent = name;
      const keys = row.insertCell();
      keys.className = 'keys';
      const change = document.createElement('button');
      change.type = 'button';
      change.textContent = 'Change';
      change.dataset.action = String(action);
      change.addEventListener('click', () => {
        asking = action;
        message.textContent = 'Press the key for ' + name + ' (Esc leaves it as it is)';
        change.blur();
      });
      row.insertCell().append(change);
      rows.push(keys);
    }
  }

  function show() {
    rows.forEach((cell, action) => {
      cell.textContent = text('quibbo_settings_keys', action);
    });
  }
  function keep() {
    try {
      localStorage.setItem(Stored, text('quibbo_settings_text'));
    } catch (error) {
      message.textContent = 'The browser keeps nothing for this site, so these keys last ' +
        'until the page closes.';
    }
  }

  button.addEventListener('click', () => {
    if (!ready()) return;
    if (rows.length === 0) makeRows();
    asking = -1;
    const faults = text('quibbo_settings_faults');
    message.textContent = faults ? 'Your kept keys could not be read, so the default keys ' +
      'apply: ' + faults : '';
    show();
    panel.hidden = false;
    button.blur();
  });
  close.addEventListener('click', () => { panel.hidden = true; asking = -1; });
  defaults.addEventListener('click', () => {
    window.Module._quibbo_settings_reset();
    keep();
    show();
    message.textContent = 'The default keys are back.';
  });

  // While the panel is open its keys are its own: the game never sees them.
  function own(event) {
    if (panel.hidden) return;
    event.stopImmediatePropagation();
    if (event.type !== 'keydown' || asking < 0) return;
    event.preventDefault();
    if (event.repeat) return;
    const action = asking;
    asking = -1;
    if (event.code === 'Escape') {
      message.textContent = '';
      return;
    }
    window.Module.stringToUTF8(event.code, window.Module._quibbo_settings_code(),
                               window.Module._quibbo_settings_code_capacity());
    const refusal = text('quibbo_settings_bind', action);
    if (refusal) {
      message.textContent = refusal;
      return;
    }
    keep();
    show();
    message.textContent = titles[action] + ' is now ' + rows[action].textContent + '.';
  }
  addEventListener('keydown', own, true);
  addEventListener('keyup', own, true);
})();
