// Share links: a run's recording, compressed in the browser (the Compression Streams API's
// zlib "deflate", whose checksum finds a changed character) and carried in the address's
// fragment, which never goes to any server: PAGE#replay=DATA, DATA the compressed bytes in
// base64url. Inside, a first line "QUIBBO link 1" with what the page says about the run (the
// name and score of its new best score, its length), then the recording exactly as downloaded.
'use strict';

(function () {
  const Marker = '#replay=';
  const Header = 'QUIBBO link 1';
  const UnitsPerSecond = 1193182;
  // The longest text a link may carry (docs/formats.md): a run of twenty minutes is about
  // 600 KB of it, and a link that inflates to more is given up there, before the page's memory
  // grows with it.
  const MaxTextBytes = 4 << 20;
  const TooLong = 'This link is too long to be a QUIBBO run: it unpacks to more than any run ' +
                  'a link can carry.';

  async function through(bytes, stream) {
    const piped = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(piped).arrayBuffer());
  }

  // The link's bytes inflated as they come, at most limit of them: null for bytes that do not
  // inflate, 'long' once they pass the limit (the rest is never inflated). They go in a
  // kilobyte at a time, since the browser inflates each piece it is given whole: a kilobyte
  // inflates to a megabyte at most, where the whole link could to gigabytes.
  async function inflate(bytes, limit) {
    const stream = new DecompressionStream('deflate');
    const writer = stream.writable.getWriter();
    const reader = stream.readable.getReader();
    const feeding = (async () => {
      for (let at = 0; at < bytes.length; at += 1024) await writer.write(bytes.subarray(at, at + 1024));
      await writer.close();
    })().catch(() => {}); // a damaged stream fails the reading below too
    const parts = [];
    let total = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        total += value.length;
        if (total > limit) {
          await reader.cancel().catch(() => {});
          await feeding;
          return 'long';
        }
        parts.push(value);
      }
    } catch (error) {
      return null;
    }
    await feeding;
    const all = new Uint8Array(total);
    let at = 0;
    for (const part of parts) {
      all.set(part, at);
      at += part.length;
    }
    return all;
  }

  function toBase64Url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // Null for text that is not the canonical base64url of some bytes (a character changed into
  // one outside the alphabet, or into the unused bits of the last one).
  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    let binary;
    try {
      binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    } catch (error) {
      return null;
    }
    const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    return toBase64Url(bytes) === text ? bytes : null;
  }

  // The run's length: the last key wait's end, timer units after the run's start.
  function runSeconds(text) {
    let units = 0;
    for (const match of text.matchAll(/^\d+ waited (\d+)$/gm)) units = Number(match[1]);
    return Math.round(units / UnitsPerSecond);
  }

  const share = {
    marker: Marker,

    // The link for a recording; summary: { name, score } of the line the run's last named game
    // entered into the list (the program's own watch over the games finds it), or null.
    async makeLink(text, summary) {
      const about = JSON.stringify({ name: summary ? summary.name : null,
                                     score: summary ? summary.score : null,
                                     seconds: runSeconds(text) });
      const bytes = new TextEncoder().encode(Header + ' ' + about + '\n' + text);
      if (bytes.length > MaxTextBytes) throw new Error('This run is too long for a link.');
      const packed = await through(bytes, new CompressionStream('deflate'));
      return location.href.replace(/#.*$/, '') + Marker + toBase64Url(packed);
    },

    // True when the address is a share link.
    inAddress: () => location.hash.startsWith(Marker),

    // The link's recording and what it says of the run: { text, name, score, seconds }; an
    // Error whose message is the one sentence the page shows for a link it cannot play.
    async readLink(hash) {
      const packed = fromBase64Url(hash.slice(Marker.length));
      const bytes = packed && packed.length > 0 ? await inflate(packed, MaxTextBytes) : null;
      if (bytes === 'long') throw new Error(TooLong);
      if (!bytes) throw new Error('This link is damaged or cut short: it holds no whole run.');
      let all;
      try {
        all = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
      } catch (error) {
        throw new Error('This link is damaged: it holds no whole run.');
      }
      const end = all.indexOf('\n');
      const first = end < 0 ? all : all.slice(0, end);
      if (!first.startsWith(Header + ' ')) {
        throw new Error(first.startsWith('QUIBBO link ')
          ? 'This link was made by another version of QUIBBO and cannot be played here.'
          : 'This link is not a QUIBBO run.');
      }
      let about;
      try {
        about = JSON.parse(first.slice(Header.length + 1));
      } catch (error) {
        throw new Error('This link is damaged: it holds no whole run.');
      }
      return { text: all.slice(end + 1), name: typeof about.name === 'string' ? about.name : null,
               score: Number.isInteger(about.score) ? about.score : null,
               seconds: Number.isInteger(about.seconds) ? about.seconds : runSeconds(all) };
    },
  };

  // What the page says of a run: "Jürgen's run: 340 points, 3:25".
  share.describe = (about) => {
    const length = Math.floor(about.seconds / 60) + ':' + String(about.seconds % 60).padStart(2, '0');
    const who = about.name ? about.name + '\'s run' : 'A run';
    return who + (about.score !== null ? ': ' + about.score + ' points, ' : ' of ') + length;
  };

  // A "Copy link" button for a recording: the link goes to the clipboard, or, where the
  // browser refuses that, into a box to copy it from.
  share.offer = (button, text, about) => {
    button.hidden = false;
    button.onclick = async () => {
      let link;
      try {
        link = await share.makeLink(text, about);
      } catch (error) {
        button.textContent = 'Too long for a link';
        return;
      }
      share.lastLink = link;
      try {
        await navigator.clipboard.writeText(link);
        button.textContent = 'Link copied';
      } catch (error) {
        prompt('The link to this run:', link);
      }
    };
  };
  share.lastLink = null; // the last link made, for the tests

  self.quibboShare = share;
})();
