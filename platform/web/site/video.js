// "Save video": a run's recording played back in a frame of the page's own, off screen, as a
// share link plays it (on the frame's copies of the files, with nothing stored), and its canvas
// recorded by the browser's MediaRecorder into a WebM file, the last screen held two seconds as
// the desktop's videos hold it. The program's clock runs in real time, so the browser records
// the run as long as it played. The page (page.js) offers it beside each recording it offers.
'use strict';

(function () {
  const FrameName = 'quibbo-video'; // the window name of the frame a recording plays in
  const HoldMs = 2000;
  const HoldStepMs = 100;
  const Width = 960; // the picture scaled smoothly to 4:3, as the page shows it
  const Height = 720;

  // --- inside the frame: each picture and the playback's end go to the page that made it ------
  if (window.name === FrameName && window.parent !== window && window.parent.quibboVideo) {
    const page = window.quibboPage;
    const canvas = document.getElementById('screen');
    const maker = window.parent.quibboVideo;
    page.onpresent = () => maker.picture(canvas);
    // The frame shows no end screen of its own: it would take the keyboard's focus from the page.
    page.playbackEnded = (outcome) => maker.playbackEnded(outcome);
    page.playbackRefused = (fault, line, reason) =>
      maker.failed('the recording cannot be played here (' + reason + ')');
    page.programEnded = () => maker.failed('the playback ended early');
    Module.onAbort = (what) => maker.failed('the playback stopped with an internal error: ' + what);
    // The frame plays on the build the page runs: an update that waits is the page's to take.
    self.quibboInstall.takeWaitingUpdate = async () => false;
    self.quibboInstall.register = () => {};
    return;
  }

  function videoType() {
    if (typeof MediaRecorder !== 'function' || !HTMLCanvasElement.prototype.captureStream)
      return null;
    return ['video/webm;codecs=vp9', 'video/webm;codecs=vp8']
      .find((type) => MediaRecorder.isTypeSupported(type)) || null;
  }

  let making = null; // the video being made: { picture, playbackEnded, failed }

  // Plays the recording text back in the off-screen frame and resolves to the WebM Blob.
  function record(link) {
    const type = videoType();
    const canvas = document.createElement('canvas');
    canvas.width = Width;
    canvas.height = Height;
    const context = canvas.getContext('2d', { alpha: false });
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    // Frames go out when a picture arrives, each at its own moment, as the game made them.
    const stream = canvas.captureStream(0);
    const track = stream.getVideoTracks()[0];
    const recorder = new MediaRecorder(stream, { mimeType: type, videoBitsPerSecond: 4000000 });
    const chunks = [];
    recorder.ondataavailable = (event) => { if (event.data.size > 0) chunks.push(event.data); };
    const frame = document.createElement('iframe');
    frame.name = FrameName;
    frame.className = 'video-frame';
    frame.setAttribute('aria-hidden', 'true');
    frame.tabIndex = -1;

    return new Promise((resolve, reject) => {
      let holding = null;
      const finish = (error) => {
        making = null;
        clearTimeout(holding);
        frame.remove();
        track.stop();
        if (error) {
          if (recorder.state !== 'inactive') recorder.stop();
          reject(new Error(error));
          return;
        }
        recorder.onstop = () => resolve(new Blob(chunks, { type: 'video/webm' }));
        recorder.stop();
      };
      making = {
        picture(screen) {
          if (holding) return;
          if (recorder.state === 'inactive') recorder.start();
          context.drawImage(screen, 0, 0, Width, Height);
          track.requestFrame();
        },
        playbackEnded(outcome) {
          if (holding) return;
          if (recorder.state === 'inactive') return finish('the playback showed nothing');
          if (outcome === 3) return finish('the playback came out otherwise than the recorded run');
          // The last screen stays, drawn again every tenth of a second (the browser sends no
          // frame of a canvas that did not change) so that every player shows it to the end; the
          // recorder stops a moment after the last, which it would otherwise drop.
          const from = performance.now();
          let step = 0;
          const hold = () => {
            step++;
            context.drawImage(canvas, 0, 0);
            track.requestFrame();
            if (step * HoldStepMs >= HoldMs) {
              holding = setTimeout(() => finish(null), HoldStepMs);
              return;
            }
            holding = setTimeout(hold, from + (step + 1) * HoldStepMs - performance.now());
          };
          holding = setTimeout(hold, HoldStepMs);
          setTimeout(() => frame.remove(), 0); // once the frame's program has returned
        },
        failed: (why) => finish(why),
      };
      frame.src = link;
      document.body.appendChild(frame);
    });
  }

  function download(blob) {
    const anchor = document.createElement('a');
    anchor.href = URL.createObjectURL(blob);
    anchor.download = 'quibbo-run.webm';
    document.body.appendChild(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(() => URL.revokeObjectURL(anchor.href), 60000);
  }

  const video = {
    // A "Save video" button for a recording (summary as share.js's offer takes it); hidden where
    // the browser cannot record a canvas into WebM.
    offer(button, text, summary) {
      button.hidden = videoType() === null;
      button.onclick = async () => {
        button.blur(); // the game's keys are not for the button
        if (making) return;
        button.disabled = true;
        button.textContent = 'Making the video…';
        try {
          const blob = await record(await self.quibboShare.makeLink(text, summary));
          download(blob);
          button.textContent = 'Save video';
        } catch (error) {
          button.textContent = 'Save video (no video: ' + error.message + ')';
        }
        button.disabled = false;
      };
    },
    picture: (screen) => making && making.picture(screen),
    playbackEnded: (outcome) => making && making.playbackEnded(outcome),
    failed: (why) => making && making.failed(why),
  };
  self.quibboVideo = video;
})();
