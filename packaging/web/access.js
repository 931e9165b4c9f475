// What a screen reader finds in the page: the form is drawn on a canvas,
// which tells it nothing, so the program lays an element of the page's own
// over each of its controls (#access), with the name, role, value and
// description that the desktop's screen readers get, and keeps them up to
// date. They are invisible and let pointers through to the form; a screen
// reader's touch exploration finds each where its control is drawn. Keys
// pressed on them go to the program, which keeps its own focus and Tab
// order; the element of the focused control has the page's focus. #access
// is an application, so that a screen reader hands every key to it rather
// than reading the page with them. The info page's text, to be read with
// the screen reader's own keys, lies beside it in #reading: inside an
// application, even as a document of its own there, Orca (43) keeps handing
// its keys to the page. Spoken
// news (a new position away from the slider, the info page, the return)
// goes through #announce.
"use strict";

window.kelvaroAccess = (function () {
    const root = document.getElementById("access");
    const reading = document.getElementById("reading");
    const layers = [root, reading];
    const announcer = document.getElementById("announce");
    const ring = document.getElementById("ring");
    // The kinds of control, numbered as the program numbers them.
    const SLIDER = 0, READOUT = 1, BUTTON = 2, PICTURE = 3, LABEL = 4;
    let program = null;
    // The controls' elements, in the program's order.
    let elements = [];
    // The controls that the view shows and a key can reach, in that order.
    let reachable = [];
    let spoken = "";
    let keyed = false;
    // Where the focused control is drawn, if it is.
    let focusBox = null;
    // The descriptions, which screen readers read with their controls.
    const descriptions = document.createElement("div");
    descriptions.hidden = true;
    root.appendChild(descriptions);

    function announce(text) {
        // The same news twice must be heard twice: a changed text is what
        // a live region reports.
        spoken = spoken === text ? text + "\u00a0" : text;
        announcer.textContent = spoken;
    }

    function described(element, index, text) {
        let description = document.getElementById("access-description-" + index);
        if (!description) {
            description = document.createElement("span");
            description.id = "access-description-" + index;
            descriptions.appendChild(description);
        }
        description.textContent = text;
        element.setAttribute("aria-describedby", description.id);
    }

    function paragraphs(parent, lines) {
        for (const line of lines) {
            const paragraph = document.createElement("p");
            paragraph.textContent = line;
            parent.appendChild(paragraph);
        }
    }

    // A description with a table is the text of a page: its prose as
    // paragraphs, its table as a table, each name in a cell that spans the
    // rows of its values. Every row and cell says where it stands: Chromium
    // (156) numbers a cell whose row begins under a spanning one as the
    // first of its row, and Orca reads that number.
    function page(node) {
        const section = document.createElement("section");
        section.setAttribute("aria-label", node.name);
        section.tabIndex = -1;
        paragraphs(section, node.before);
        // The focus on the text says where it begins.
        if (section.firstElementChild) {
            section.firstElementChild.id = "access-text-start";
            section.setAttribute("aria-describedby", section.firstElementChild.id);
        }
        const table = document.createElement("table");
        let rows = 0;
        const addRow = function (group) {
            const row = group.insertRow();
            row.setAttribute("aria-rowindex", ++rows);
            return row;
        };
        const addCell = function (row, tag, column, text) {
            const cell = document.createElement(tag);
            cell.setAttribute("aria-colindex", column);
            cell.textContent = text;
            row.appendChild(cell);
            return cell;
        };
        const head = addRow(table.createTHead());
        node.header.forEach(function (title, column) {
            addCell(head, "th", column + 1, title).scope = "col";
        });
        const body = table.createTBody();
        for (const [name, values] of node.rows) {
            values.forEach(function (value, i) {
                const row = addRow(body);
                if (i === 0) {
                    const cell = addCell(row, "th", 1, name);
                    cell.scope = "rowgroup";
                    cell.rowSpan = values.length;
                }
                addCell(row, "td", 2, value);
            });
        }
        section.appendChild(table);
        paragraphs(section, node.after);
        return section;
    }

    function make(node, index) {
        let element;
        switch (node.kind) {
        case SLIDER:
            element = document.createElement("input");
            element.type = "range";
            element.step = 1;
            element.setAttribute("aria-label", node.name);
            break;
        case READOUT:
            element = document.createElement("input");
            element.type = "text";
            element.readOnly = true;
            element.setAttribute("aria-label", node.name);
            break;
        case BUTTON:
            element = document.createElement("button");
            element.type = "button";
            element.textContent = node.name;
            break;
        case PICTURE:
            if (node.rows.length)
                return page(node);
            element = document.createElement("div");
            element.setAttribute("role", "img");
            element.setAttribute("aria-label", node.name);
            break;
        default:
            element = document.createElement("div");
            element.textContent = node.text;
            return element;
        }
        if (node.description)
            described(element, index, node.description);
        return element;
    }

    function place(element, node) {
        element.hidden = !node.shown;
        element.style.left = node.x + "px";
        element.style.top = node.y + "px";
        element.style.width = node.width + "px";
        element.style.height = node.height + "px";
        if (node.kind === SLIDER) {
            element.min = node.minimum;
            element.max = node.maximum;
            element.value = node.value;
            // Chromium tells a screen reader of a new value set by a script
            // only when the value's attribute changes.
            element.setAttribute("aria-valuenow", node.value);
            element.setAttribute("aria-valuetext", String(node.value));
        } else if (node.kind === READOUT) {
            element.value = node.text;
        }
    }

    // What Qt's web plugin puts into the page for screen readers and typing
    // stays out of their way: its canvas, which can take the focus and tells
    // nothing (else a canvas without a name), its text field for typing into
    // text controls, which the form has none of (else an empty field without
    // a name), and the English button of Qt 6.8 that switches on its own
    // elements, which would tell everything a second time.
    function quietQtElements() {
        // Qt keeps its elements in shadow trees, where the page has none.
        const quiet = function (holder, qts) {
            for (const element of holder.querySelectorAll("*")) {
                if ((element.localName === "input" || element.localName === "canvas") && !root.contains(element)) {
                    // Qt 6.8 gives its field the page's focus when no control
                    // has Qt's (after Zurück): it then has the keys of the
                    // form. A focused element is not hidden by Chromium; it
                    // is named then.
                    element.setAttribute("aria-hidden", "true");
                    element.setAttribute("aria-label", "Kelvaro");
                    element.tabIndex = -1;
                } else if (element.localName === "button" && qts) {
                    // Qt's own style sheet gives it its display.
                    element.style.display = "none";
                }
                if (element.shadowRoot)
                    quiet(element.shadowRoot, true);
            }
        };
        quiet(document, false);
    }

    // The index of the control whose element an event came from.
    function nodeOf(event) {
        const element = event.target.closest("[data-node]");
        return element ? Number(element.dataset.node) : -1;
    }

    // The focus ring shows once the keyboard moves the focus, until a
    // pointer is used, as a browser shows it on its own controls: around
    // the control, or inside the slider, which the overview picture
    // touches. Its edges lie on whole device pixels, so that it never
    // blends into the form's pixels.
    function showRing() {
        ring.hidden = !(keyed && focusBox);
        if (!ring.hidden) {
            const out = focusBox.kind === SLIDER ? 0 : 4;
            const ratio = window.devicePixelRatio || 1;
            const device = function (css) { return Math.round(css * ratio) / ratio; };
            const left = device(focusBox.x - out), top = device(focusBox.y - out);
            ring.style.left = left + "px";
            ring.style.top = top + "px";
            ring.style.width = device(focusBox.x + focusBox.width + out) - left + "px";
            ring.style.height = device(focusBox.y + focusBox.height + out) - top + "px";
        }
    }

    function key(event, down) {
        if (program && program.kelvaroAccessKey(down, event.key, event.shiftKey, event.ctrlKey,
                                                event.altKey, event.metaKey, event.repeat)) {
            event.preventDefault();
            if (event.key === "Tab") {
                keyed = true;
                showRing();
            }
        }
    }

    return {
        // Called once by the program, with itself.
        connect: function (module) {
            program = module;
            root.addEventListener("keydown", function (event) { key(event, true); });
            root.addEventListener("keyup", function (event) { key(event, false); });
            // In the info page's text the keys are the screen reader's; Tab
            // goes on to the page's own controls ("Zurück"), not to those
            // of the covered view, which would take the keys unseen.
            reading.addEventListener("keydown", function (event) {
                if (event.key !== "Tab" || !reachable.length || event.ctrlKey || event.altKey || event.metaKey)
                    return;
                event.preventDefault();
                keyed = true;
                program.kelvaroAccessFocus(reachable[event.shiftKey ? reachable.length - 1 : 0]);
            });
            for (const layer of layers) {
                // A screen reader's press on a button, or its change of the
                // slider's value.
                layer.addEventListener("click", function (event) {
                    const index = nodeOf(event);
                    if (index >= 0)
                        program.kelvaroAccessPress(index);
                });
                layer.addEventListener("input", function (event) {
                    const index = nodeOf(event);
                    if (index >= 0)
                        program.kelvaroAccessSetValue(index, Number(event.target.value));
                });
                layer.addEventListener("focusin", function (event) {
                    const index = nodeOf(event);
                    if (index >= 0)
                        program.kelvaroAccessFocus(index);
                });
            }
            document.addEventListener("pointerdown", function () {
                keyed = false;
                showRing();
            }, true);
            // A press on the form must not take the page's focus from the
            // control's element, which hands the keys to the program.
            document.getElementById("screen").addEventListener("mousedown", function (event) {
                if (layers.some(function (layer) { return layer.contains(document.activeElement); }))
                    event.preventDefault();
            }, true);
        },

        // nodes: the controls as the program sees them, in the same order on
        // every call; focus: the index of the focused one, or -1.
        render: function (nodes, focus) {
            if (!elements.length) {
                elements = nodes.map(function (node, index) {
                    const element = make(node, index);
                    element.dataset.node = index;
                    element.classList.add("access-" + ["slider", "readout", "button", "picture", "label"][node.kind]);
                    if (element.localName === "section")
                        reading.appendChild(element);
                    else
                        root.insertBefore(element, descriptions);
                    return element;
                });
            }
            quietQtElements();
            nodes.forEach(function (node, index) {
                place(elements[index], node);
            });
            reachable = [];
            nodes.forEach(function (node, index) {
                if (node.shown && (node.kind === SLIDER || node.kind === READOUT || node.kind === BUTTON))
                    reachable.push(index);
            });
            focusBox = focus >= 0 && nodes[focus].shown ? nodes[focus] : null;
            // Where the focused control is not shown, the page's focus is on
            // the info page's text while it is shown, to be read, or on the
            // form. Where a screen reader reads in the text, it stays there.
            const text = reading.querySelector(":scope > :not([hidden])");
            const focused = focusBox ? elements[focus] : text || root;
            if (document.activeElement !== focused && !(focused === text && text.contains(document.activeElement)))
                focused.focus({ preventScroll: true });
            showRing();
        },

        announce: announce,

        // The program has ended: its controls are gone, and so is what
        // Qt keeps in the page for its keys. The page's message says so,
        // once; the last news goes with them.
        ended: function () {
            for (const field of document.querySelectorAll("input[aria-label=Kelvaro]"))
                field.style.display = "none";
            for (const layer of layers) {
                layer.replaceChildren();
                layer.hidden = true;
            }
            elements = [];
            focusBox = null;
            showRing();
            spoken = "";
            announcer.textContent = "";
        },
    };
})();
