// The board of best runs, on the game's page and on the board's own page (board.html). The
// board's address comes from board-address.js, which the site's builder or host writes
// (window.QUIBBO_BOARD); without one the game's page offers no button and board.html says so.
// The board plays every run through itself: the page only sends the recording and shows the
// answer.
'use strict';

(function () {
  const address = typeof window.QUIBBO_BOARD === 'string' ? window.QUIBBO_BOARD.replace(/\/+$/, '') : '';
  const board = window.quibboBoard = { address };

  function todayInUtc() {
    return new Date().toISOString().slice(0, 10);
  }
  // The board's answer as a sentence for the player; a daily run's also has its place in its
  // day's table.
  function answerText(status, body) {
    if ((status === 200 || status === 201) && body && typeof body.place === 'number') {
      const day = typeof body.day === 'string' && typeof body.day_place === 'number' &&
        body.day_place > 0 ? ', place ' + body.day_place +
          (body.day === todayInUtc() ? ' today' : ' on ' + body.day) : '';
      return (status === 201 ? 'On the board' : 'Already on the board') + ' at place ' + body.place +
        day + ': ' + body.name + ', ' + body.score + ' points.';
    }
    const why = body && typeof body.error === 'string' ? body.error : 'the board gave no reason';
    if (status === 429 || status >= 500) return 'The board cannot take the run now: ' + why;
    return 'The board refused the run: ' + why;
  }

  async function call(path, options = {}) {
    const response = await fetch(address + path, { ...options, mode: 'cors', cache: 'no-store' });
    let body = null;
    try { body = await response.json(); } catch (error) { body = null; }
    return { status: response.status, body };
  }

  board.send = async (text, name) => {
    const query = name ? '?name=' + encodeURIComponent(name) : '';
    try {
      const { status, body } = await call('/runs' + query, {
        method: 'POST', body: text, headers: { 'Content-Type': 'text/plain' } });
      return { status, body, text: answerText(status, body) };
    } catch (error) {
      return { status: 0, body: null, text: 'The board at ' + address + ' cannot be reached.' };
    }
  };

  // The all-time list, or with a day that day's table.
  board.top = async (limit, day = null) =>
    call('/top?limit=' + limit + (day ? '&day=' + encodeURIComponent(day) : ''));
  board.run = async (id) => call('/runs/' + encodeURIComponent(id));

  // The game's end screen: a run that played a game (its recording holds a key of play) can be
  // sent, with a name for a run whose own list asked for none.
  function offerSending(text) {
    const box = document.getElementById('board-send');
    if (!box || !address || !/^\d+ byte\b/m.test(text)) return;
    const button = document.getElementById('board-send-button');
    const answer = document.getElementById('board-answer');
    box.hidden = false;
    button.onclick = async () => {
      button.disabled = true;
      answer.textContent = 'Sending…';
      const result = await board.send(text, document.getElementById('board-name').value.trim());
      answer.textContent = result.text;
      const kept = result.status === 200 || result.status === 201;
      if (!kept) button.disabled = false;
    };
  }
  const game = window.Module && window.Module.page;
  if (game && typeof game.keepRecording === 'function') {
    const keep = game.keepRecording;
    game.keepRecording = (text, ...about) => {
      keep(text, ...about);
      offerSending(text);
    };
  }

  // board.html: today's table first, then the best runs of all time, each with its recording to
  // watch or check again.
  async function showBoard() {
    const status = document.getElementById('board-status');
    if (!address) {
      status.textContent = 'This site has no board.';
      return;
    }
    try {
      const today = todayInUtc();
      document.getElementById('board-today-day').textContent = today;
      await showTable(document.getElementById('board-today'), today,
                      document.getElementById('board-today-status'), 'No runs of today\'s game yet.');
      await showTable(document.getElementById('board-runs'), null, status, 'No runs on the board yet.');
    } catch (error) {
      status.textContent = 'The board at ' + address + ' cannot be reached: ' + error.message;
    }
  }
  async function showTable(table, day, status, empty) {
    const { status: code, body } = await board.top(50, day);
    if (code !== 200 || !body || !Array.isArray(body.runs)) throw new Error(answerText(code, body));
    status.textContent = body.runs.length ? '' : empty;
    for (const run of body.runs) {
      const row = table.insertRow();
      for (const value of [run.place, run.name, run.score, run.level, run.rows])
        row.insertCell().textContent = String(value);
      // A button that fetches the run's recording and hands it on.
      const withRecording = (className, text, use) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = className;
        button.textContent = text;
        button.onclick = async () => {
          const got = await board.run(run.id);
          if (got.status === 200 && got.body) await use(got.body.recording);
        };
        return button;
      };
      // Watching is the game's page playing a share link of the run (share.js).
      const watch = withRecording('watch', 'Watch', async (recording) => {
        const link = await self.quibboShare.makeLink(recording,
                                                     { name: run.name, score: run.score });
        location.href = 'index.html' + link.slice(link.indexOf('#'));
      });
      const save = withRecording('recording', 'Recording', (recording) => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([recording], { type: 'text/plain' }));
        link.download = 'quibbo-board-' + run.id + '.replay';
        link.click();
      });
      row.insertCell().append(watch, ' ', save);
    }
  }
  if (document.getElementById('board-runs')) showBoard();
})();
