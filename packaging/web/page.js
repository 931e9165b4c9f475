// The page's side of the program's window: the page's classes for the
// form's scale, the program's pixels painted anew where the browser dropped
// them, and the page's message at the program's end.
"use strict";

window.kelvaroPage = {
    // Called by the program with the form's scale, and whether the device
    // is held upright with the form small: the page then asks to turn it.
    fitted: function (scale, turn) {
        const root = document.documentElement;
        root.dataset.fit = scale;
        root.classList.toggle("turn-device", turn);
    },

    // Called once by the program, with itself, when its window is shown.
    connect: function (module) {
        const repaint = function () { module.kelvaroRepaint(); };
        document.addEventListener("visibilitychange", function () {
            if (document.visibilityState === "visible")
                repaint();
        });
        window.addEventListener("pageshow", function (event) {
            if (event.persisted)
                repaint();
        });
        // A 2D canvas comes back from a lost context empty. Its event
        // neither bubbles nor leaves the shadow tree that holds the canvas:
        // it is heard on its way down, inside that tree. (A WebGL canvas's
        // windows are drawn again from their images by Qt's compositor.)
        const listen = function (root) {
            root.addEventListener("contextrestored", repaint, true);
            for (const element of root.querySelectorAll("*")) {
                if (element.shadowRoot)
                    listen(element.shadowRoot);
            }
        };
        listen(document);
    },

    // Called by the program when its window has closed. The page (its
    // loader) shows that the program has ended, with a way to start it
    // again; without that, the last picture would just stand still.
    ended: function () {
        if (typeof kelvaroEnded === "function")
            kelvaroEnded();
    },
};
