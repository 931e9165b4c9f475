// The floor of a step's time in the page: a WebGL canvas of the page's
// size, drawn as Qt's compositor draws a window (its pixels in a texture,
// drawn whole on each frame), in which each key or press changes the two
// rectangles that a step of the program changes, the magnifier and the
// overview's marker columns.
"use strict";

const canvas = document.getElementById("canvas");
const ratio = window.devicePixelRatio;
const width = Math.round(innerWidth * ratio);
const height = Math.round(innerHeight * ratio);
canvas.width = width;
canvas.height = height;
const gl = canvas.getContext("webgl", { alpha: false });

function shader(kind, source) {
    const made = gl.createShader(kind);
    gl.shaderSource(made, source);
    gl.compileShader(made);
    return made;
}
const program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER,
    "attribute vec2 corner; varying vec2 place;"
    + " void main() { place = corner * 0.5 + 0.5; gl_Position = vec4(corner, 0.0, 1.0); }"));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
    "precision mediump float; uniform sampler2D pixels; varying vec2 place;"
    + " void main() { gl_FragColor = texture2D(pixels, place); }"));
gl.linkProgram(program);
gl.useProgram(program);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
const corner = gl.getAttribLocation(program, "corner");
gl.enableVertexAttribArray(corner);
gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);

gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE,
              new Uint8Array(width * height * 4).fill(89));

// The form's corner in the middle of the page, and the two rectangles in
// it, in CSS pixels.
const form = [Math.floor(innerWidth / 2) - 526, Math.floor(innerHeight / 2) - 360];
const changed = [[568, 384, 265, 313], [27, 26, 4, 279]];

function draw() {
    gl.viewport(0, 0, width, height);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
}

let steps = 0;
function step() {
    steps += 1;
    for (const [x, y, w, h] of changed) {
        const rect = [(form[0] + x) * ratio, (form[1] + y) * ratio, w * ratio, h * ratio].map(Math.round);
        const pixels = new Uint8Array(rect[2] * rect[3] * 4).fill((steps * 37) % 256);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, rect[0], height - rect[1] - rect[3], rect[2], rect[3],
                         gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    }
    requestAnimationFrame(draw);
}
addEventListener("keydown", step);
addEventListener("pointerdown", step);

requestAnimationFrame(function () {
    draw();
    window.kelvaroState = "running";
    requestAnimationFrame(function () {
        window.kelvaroFirstFrame = performance.now();
    });
});
