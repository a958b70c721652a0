// The page's side of platform/web/web_page.h: thin bridges from the program to the page object
// of page.js (Module.page), which owns the canvas, the input queue, the timers and the files.
mergeInto(LibraryManager.library, {
  web_take_event: function (fields, code, codeCapacity, key, keyCapacity) {
    var event = Module.page.takeEvent();
    if (!event) return 0;
    HEAP32[fields >> 2] = event.kind;
    HEAP32[(fields >> 2) + 1] = event.modifiers || 0;
    HEAP32[(fields >> 2) + 2] = event.repeat ? 1 : 0;
    stringToUTF8(event.code || '', code, codeCapacity);
    stringToUTF8(event.key || '', key, keyCapacity);
    return 1;
  },
  web_sleep_until: function (moment, end, play) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.sleepUntil(moment, end, play !== 0, wakeUp);
    });
  },
  web_wait_for_event: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.waitForEvent(wakeUp);
    });
  },
  web_output_size: function (size) {
    var output = Module.page.outputSize();
    HEAP32[size >> 2] = output[0];
    HEAP32[(size >> 2) + 1] = output[1];
  },
  web_set_layout: function (x, y, width, height, factorX, factorY) {
    Module.page.setLayout(x, y, width, height, factorX, factorY);
  },
  web_present: function (rgba, x, y, width, height) {
    Module.page.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4), x, y, width, height);
  },
  web_show_graphics: function (on) {
    Module.page.showGraphics(on !== 0);
  },
  web_show_paused: function (paused) {
    Module.page.showPaused(paused);
  },
  web_show_caption: function (caption, screen) {
    Module.page.showCaption(UTF8ToString(caption), screen);
  },
  web_write_text: function (text) {
    Module.page.writeText(UTF8ToString(text));
  },
  web_time_of_day: function (time) {
    var now = new Date();
    HEAP32[time >> 2] = now.getHours();
    HEAP32[(time >> 2) + 1] = now.getMinutes();
    HEAP32[(time >> 2) + 2] = now.getSeconds();
    HEAP32[(time >> 2) + 3] = now.getMilliseconds();
  },
  web_settings_text: function (text, capacity) {
    return stringToUTF8(Module.page.settingsText(), text, capacity);
  },
  web_keep_recording: function (text, name, score) {
    Module.page.keepRecording(UTF8ToString(text), name ? { name: UTF8ToString(name), score } : null);
  },
  web_daily_day: function (text, capacity) {
    var day = Module.page.dailyDay();
    return day ? stringToUTF8(day, text, capacity) : 0;
  },
  web_daily_refused: function () {
    Module.page.dailyRefused();
  },
  web_playback_length: function () {
    var text = Module.page.playbackText();
    return text ? lengthBytesUTF8(text) : 0;
  },
  web_playback_copy: function (text, capacity) {
    stringToUTF8(Module.page.playbackText() || '', text, capacity);
  },
  web_playback_refused: function (fault, line, reason) {
    Module.page.playbackRefused(fault, line, UTF8ToString(reason));
  },
  web_playback_ended: function (outcome) {
    Module.page.playbackEnded(outcome);
  },
  web_program_ended: function (code, report, advice) {
    Module.page.programEnded(code, UTF8ToString(report), UTF8ToString(advice));
  },
});
