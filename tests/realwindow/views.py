"""What the program's window must show, from its layout and its pictures,
and where: places are in the window's own pixels, before any scaling."""

import io
import subprocess

from PIL import Image, ImageChops

# Places in the window's client area, from its layout.
OVERVIEW = (8 + 19, 8 + 18)          # Image1 inside Panel1
OVERVIEW_SIZE = (999, 279)
VIEWPORT = (8 + 560, 344 + 40)       # Panel4 inside Panel2
VIEWPORT_SIZE = (265, 313)
FRAME = 10
END_BUTTON = (8 + 880 + 52, 344 + 136 + 12)
INFO_BUTTON = (8 + 880 + 52, 344 + 88 + 12)
BACK_BUTTON = (8 + 928 + 44, 8 + 632 + 20)
INFO_PICTURE = (8 + 40 + 2 + 24, 8 + 16 + 2)   # Image2 in ScrollBox1's viewport
INFO_VISIBLE_ROWS = 653
CREDIT_LABEL = (8 + 904, 344 + 344)    # Label2, "Kelvaro-Team, 2016"
CREDIT_LABEL_SIZE = (119, 13)
FRAME_COLOUR = (122, 122, 122)
# Everything the layout places: the two panels and the info page over them.
LAYOUT = (0, 0, 8 + 1037 + 8, 344 + 369 + 8)


def inverted(image):
    return ImageChops.invert(image)


def differs(a, b):
    return ImageChops.difference(a, b).getbbox()


def scaled_point(origin, place, scale):
    return origin[0] + round(place[0] * scale), origin[1] + round(place[1] * scale)


def scaled_box(origin, place, size, scale):
    """The screen rectangle of a place in the window drawn at this scale."""
    left, top = scaled_point(origin, place, scale)
    return (left, top, left + round(size[0] * scale), top + round(size[1] * scale))


class Views:
    """The pictures as the window shows them at pixel p, at a whole-number
    scale: every picture pixel becomes a square of scale x scale pixels."""

    def __init__(self, resources, scale=1):
        self.scale = scale
        self.overview = Image.open(resources / "overview.bmp").convert("RGB")
        self.magnifier = Image.open(resources / "magnifier.bmp").convert("RGB")
        djpeg = subprocess.run(["djpeg", "-pnm", str(resources / "info.jpg")],
                               capture_output=True, check=True)
        self.info = Image.open(io.BytesIO(djpeg.stdout)).convert("RGB")

    def _scaled(self, image):
        if self.scale == 1:
            return image
        return image.resize((image.width * self.scale, image.height * self.scale), Image.Resampling.NEAREST)

    def expected_overview(self, p):
        """The overview picture as shown, with the marker inverting its column."""
        shown = self.overview.crop((0, 0) + OVERVIEW_SIZE)
        column = (p + 1) // 3
        if column < OVERVIEW_SIZE[0]:
            strip = shown.crop((column, 7, column + 1, 220))
            shown.paste(inverted(strip), (column, 7))
        return self._scaled(shown)

    def expected_viewport_inside(self, p):
        """The magnifier inside its grey frame, with the marker at column 132."""
        inside = Image.new("RGB", VIEWPORT_SIZE, (78, 78, 78))
        inside.paste(self.magnifier, (133 - p, 0))
        strip = inside.crop((132, 0, 133, VIEWPORT_SIZE[1]))
        inside.paste(inverted(strip), (132, 0))
        return self._scaled(inside.crop((FRAME, FRAME, VIEWPORT_SIZE[0] - FRAME, VIEWPORT_SIZE[1] - FRAME)))

    def shows(self, shot, origin, p, hidden_rows=0):
        """Whether the screenshot shows the view at pixel p in the window
        whose layout starts at origin, of which the top hidden_rows are
        scrolled out of the window."""
        inside_place = (VIEWPORT[0] + FRAME, VIEWPORT[1] + FRAME)
        inside_size = (VIEWPORT_SIZE[0] - 2 * FRAME, VIEWPORT_SIZE[1] - 2 * FRAME)
        cut = max(0, hidden_rows - OVERVIEW[1])
        overview = shot.crop(scaled_box(origin, (OVERVIEW[0], OVERVIEW[1] + cut),
                                        (OVERVIEW_SIZE[0], OVERVIEW_SIZE[1] - cut), self.scale))
        expected = self.expected_overview(p)
        expected = expected.crop((0, cut * self.scale, expected.width, expected.height))
        inside = shot.crop(scaled_box(origin, inside_place, inside_size, self.scale))
        return not differs(overview, expected) and \
            not differs(inside, self.expected_viewport_inside(p))

    def shows_magnifier_bottom(self, shot, origin):
        """Whether the screenshot shows the magnifier frame's lower edge, which
        the marker crosses at column 132."""
        place = (VIEWPORT[0], VIEWPORT[1] + VIEWPORT_SIZE[1] - FRAME)
        edge = Image.new("RGB", (VIEWPORT_SIZE[0], FRAME), FRAME_COLOUR)
        edge.paste(inverted(edge.crop((132, 0, 133, FRAME))), (132, 0))
        shown = shot.crop(scaled_box(origin, place, edge.size, self.scale))
        return not differs(shown, self._scaled(edge))

    def shows_info(self, shot, origin):
        """Whether the screenshot shows the top of the info picture."""
        shown = shot.crop(scaled_box(origin, INFO_PICTURE, (800, INFO_VISIBLE_ROWS), self.scale))
        return not differs(shown, self._scaled(self.info.crop((0, 0, 800, INFO_VISIBLE_ROWS))))
