"""Road dressing for the scene files: the painted lane lofted over the banked curve, the
bank's run-off and skirt, red-and-white kerbs, and the worn edges and verges that take a
road's asphalt into the grass. Everything here is drawn only: no collider, so the bikes ride
exactly as before on the colliders underneath. Used by make_scenes.py and common.road()."""

import math
import random
import zlib

ROAD_PAINT = {"texture": "road", "roughness": 0.75}  # the painted lane: one texture tile is the lane's width
PAINT_OFFSET_V = 0.3714  # where the circuit's straights have their dash pattern
LIFT_LANE = 0.010        # metres the painted lane lies over the collider (the straights lie 15 mm up)
LIFT_RUNOFF = 0.006      # metres the bank's plain asphalt lies over the collider

GRASS = (0.29, 0.43, 0.19)      # the verge's outer colour: the ground's grass under the dirt texture
ASPHALT = (0.36, 0.36, 0.37)    # the road's asphalt under the dirt texture
WORN = (0.40, 0.37, 0.32)       # dust and grit along the edge
DIRT = (0.50, 0.45, 0.34)
KERB_RED = (0.78, 0.1, 0.08)
KERB_WHITE = (0.93, 0.93, 0.9)
# Across a kerb from the road's edge outward: metres out, metres up. Low and sloped so a
# wheel would roll over it.
KERB_PROFILE = [(0.0, 0.004), (0.2, 0.03), (0.75, 0.04), (0.95, 0.008)]
KERB_BLOCK = 1.5  # metres of one red or white block


PACKED = {}  # placeholder -> point list, filled by packed_point_lists


def packed_point_lists(node):
    """A copy of a scene with the point lists of its surfaces swapped for placeholders, so
    the writer can put each list on one line instead of one number a line."""
    if isinstance(node, list):
        return [packed_point_lists(n) for n in node]
    if not isinstance(node, dict):
        return node
    out = {k: packed_point_lists(v) for k, v in node.items()}
    if node.get("mesh") == "surface":
        for field in ("path", "profile", "colors"):
            if field in node:
                key = f"@points{len(PACKED)}@"
                PACKED[key] = node[field]
                out[field] = key
    return out


def _r(v, digits=3):
    return round(v, digits)


def _rng(name):
    return random.Random(zlib.crc32(name.encode()))


def surface(name, points, columns, uvs=None, colors=None, position=None, look=None):
    """An object drawing a "surface" mesh through `points` (rows of `columns`)."""
    renderer = {"type": "MeshRenderer", "mesh": "surface", "resolution": columns,
                "path": [[_r(p[0]), _r(p[1]), _r(p[2])] for p in points]}
    # Texture coordinates that are the points' own x and z are the shape's default.
    if uvs and any(abs(u - p[0]) > 1e-6 or abs(v - p[2]) > 1e-6 for (u, v), p in zip(uvs, points)):
        renderer["profile"] = [[_r(u), _r(v)] for u, v in uvs]
    if colors:
        renderer["colors"] = [[_r(c[0], 2), _r(c[1], 2), _r(c[2], 2)] for c in colors]
    renderer.update({"roughness": 0.9, "castShadows": False})
    renderer.update(look or {})
    renderer.setdefault("color", [1, 1, 1])
    o = {"name": name}
    if position is not None:
        o["position"] = [_r(x, 4) for x in position]
    o["components"] = [renderer]
    return o


def _mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


# ----------------------------------------------------------------------------------------
# Edges of a straight road: a worn strip over the asphalt's edge and a verge that goes from
# grit to dirt to the grass's own colour, its outer line ragged, so no straight seam shows.

# Across a road's edge from the asphalt outward: metres out, metres up (the road's surface
# at 0, the ground 15 mm below), colour, how ragged the line is.
VERGE = [(-0.14, 0.003, ASPHALT, 0.08), (0.04, 0.003, WORN, 0.05), (0.6, -0.007, _mix(DIRT, GRASS, 0.15), 0.2),
         (1.6, -0.009, GRASS, 0.45)]
# In town the asphalt ends in a gutter and a low kerb of concrete stones onto the pavement.
GUTTER, CONCRETE = (0.3, 0.3, 0.31), (0.66, 0.64, 0.6)
KERB_STONES = [(-0.3, 0.003, ASPHALT, 0.0), (-0.03, 0.003, GUTTER, 0.0), (0.02, 0.045, CONCRETE, 0.0),
               (0.26, 0.05, CONCRETE, 0.0), (0.3, 0.012, _mix(CONCRETE, GUTTER, 0.3), 0.0)]


def _runs(length, cuts, step):
    """The stretches [(from, to), ...] of 0..length left once the cuts are taken out, each
    with its rows no more than `step` apart."""
    runs, s0 = [], 0.0
    for a, b in sorted(cuts) + [(length, length)]:
        a, b = max(0.0, a), min(length, b)
        if a - s0 > 0.05:
            count = max(1, int(math.ceil((a - s0) / step)))
            runs.append([s0 + (a - s0) * i / count for i in range(count + 1)])
        s0 = max(s0, b)
    return runs


def _cap(name, width, length, at_start, rng):
    """Where a road stops in the grass: its asphalt breaks up into the verge across its end."""
    half = width / 2 + VERGE[-1][0]
    count = max(2, int(math.ceil(2 * half / 1.0)) + 1)
    sign = -1.0 if at_start else 1.0
    points, uvs, colors = [], [], []
    for i in range(count):
        x = -half + 2 * half * i / (count - 1)
        inside = 0 < i < count - 1
        for k, (out, y, colour, ragged) in enumerate(VERGE):
            d = out + (rng.uniform(-ragged, ragged) if inside or k == 0 else 0.0)
            z = sign * (length / 2 + d)
            points.append((x, y + 0.001, z))
            uvs.append((x, z))
            colors.append(colour)
    return surface(f"{name}_edge_{'start' if at_start else 'end'}", points, len(VERGE), uvs, colors,
                   look={"texture": "dirt", "textureScale": 0.35, "roughness": 0.95})


def dirt_edge(lane):
    """Across the edge of a dirt lane of colour `lane`: the dirt thins out into the grass."""
    return [(-0.35, 0.003, lane, 0.1), (0.15, -0.006, _mix(lane, GRASS, 0.35), 0.25),
            (0.8, -0.008, _mix(lane, GRASS, 0.75), 0.4), (1.4, -0.009, GRASS, 0.45)]


def edges(name, width, length, step=4.0, cuts=(), town=False, caps=(), across=None):
    """Both edges of a straight road `width` wide and `length` long along z, in the road's
    own space: worn edges and a verge into the grass, or in `town` a gutter and kerb stones.
    `cuts` [(side, from, to), ...] leave an edge out where something joins it: side -1 the
    left, 1 the right (heading along the road), metres from the road's start. `caps` names
    the ends ("start", "end") that stop in the grass and fade into it too. `across` gives
    another profile (as VERGE: metres out, metres up, colour, raggedness)."""
    rng = _rng(name)
    across = across or (KERB_STONES if town else VERGE)
    kids = []
    for side, tag in ((-1, "left"), (1, "right")):
        for n, run in enumerate(_runs(length, [(a, b) for sd, a, b in cuts if sd == side], step)):
            points, uvs, colors = [], [], []
            for i, along in enumerate(run):
                z = -length / 2 + along
                tone = rng.uniform(-0.03, 0.03)
                for k, (out, y, colour, ragged) in enumerate(across):
                    inside = 0 < i < len(run) - 1
                    d = out + (rng.uniform(-ragged, ragged) if inside or k == 0 else 0.0)
                    x = side * (width / 2 + d)
                    points.append((x, y, z))
                    uvs.append((x, z))
                    colors.append(tuple(max(0.0, c + tone) for c in colour))
            look = ({"texture": "asphalt", "textureScale": 0.5, "roughness": 0.85} if town else
                    {"texture": "dirt", "textureScale": 0.35, "roughness": 0.95})
            kids.append(surface(f"{name}_edge_{tag}" + (f"_{n}" if n else ""), points, len(across), uvs, colors,
                                look=look))
    for end in caps:
        kids.append(_cap(name, width, length, end == "start", rng))
    return {"name": name + "_verge", "children": kids}


# ----------------------------------------------------------------------------------------
# Kerbs: red and white blocks along a road's edge, following the ground under them.

def _resample(path, spacing):
    """Points every `spacing` metres along a polyline of (x, z, nx, nz) stations."""
    lengths = [0.0]
    for a, b in zip(path, path[1:]):
        lengths.append(lengths[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    total = lengths[-1]
    count = max(1, int(round(total / spacing)))
    out, j = [], 0
    for i in range(count + 1):
        s = total * i / count
        while j < len(path) - 2 and lengths[j + 1] < s:
            j += 1
        seg = lengths[j + 1] - lengths[j]
        t = (s - lengths[j]) / seg if seg > 0 else 0.0
        a, b = path[j], path[j + 1]
        nx, nz = a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t
        n = math.hypot(nx, nz) or 1.0
        out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, nx / n, nz / n, s))
    return out


def kerb(name, path, ground, lift=LIFT_LANE, taper=3):
    """A kerb whose inner edge runs along `path` [(x, z, outward nx, nz), ...], standing on
    `ground(x, z)` (metres up) plus `lift`. The first and last `taper` blocks rise from
    nothing, so the kerb starts and ends flush."""
    stations = _resample(path, KERB_BLOCK)
    blocks = len(stations) - 1
    points, colors = [], []
    for i, (x, z, nx, nz, _) in enumerate(stations):
        ramp = min(1.0, i / taper, (blocks - i) / taper) if taper > 0 else 1.0
        # Each block boundary twice: the end of one colour and the start of the next.
        for rep, block in ((0, i - 1), (1, i)):
            if (rep == 0 and i == 0) or (rep == 1 and i == blocks):
                continue
            colour = KERB_RED if block % 2 == 0 else KERB_WHITE
            for out, up in KERB_PROFILE:
                px, pz = x + nx * out, z + nz * out
                points.append((px, ground(px, pz) + lift + up * ramp, pz))
                colors.append(colour)
    return surface(name, points, len(KERB_PROFILE), None, colors,
                   look={"texture": "asphalt", "textureScale": 0.5, "roughness": 0.6})


# ----------------------------------------------------------------------------------------
# The banked curve: drawn over its collider, which stays as it is.

class ColliderGround:
    """Heights of a mesh collider's upward faces, for laying visuals on it."""

    def __init__(self, vertices, triangles, outside=0.005):
        self.outside = outside  # off the collider: the straights' level under their paint
        self.tris = []
        for i in range(0, len(triangles) - 2, 3):
            a, b, c = (vertices[triangles[i + k]] for k in range(3))
            self.tris.append((a, b, c, min(a[0], b[0], c[0]), max(a[0], b[0], c[0]),
                              min(a[2], b[2], c[2]), max(a[2], b[2], c[2])))

    def __call__(self, x, z):
        best = None
        for a, b, c, x0, x1, z0, z1 in self.tris:
            if not (x0 - 1e-6 <= x <= x1 + 1e-6 and z0 - 1e-6 <= z <= z1 + 1e-6):
                continue
            d = (b[2] - c[2]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[2] - c[2])
            if abs(d) < 1e-12:
                continue
            l1 = ((b[2] - c[2]) * (x - c[0]) + (c[0] - b[0]) * (z - c[2])) / d
            l2 = ((c[2] - a[2]) * (x - c[0]) + (a[0] - c[0]) * (z - c[2])) / d
            l3 = 1 - l1 - l2
            if min(l1, l2, l3) < -1e-6:
                continue
            h = l1 * a[1] + l2 * b[1] + l3 * c[1]
            best = h if best is None else max(best, h)
        return self.outside if best is None else best


def banked_curve_dressing(collider, inner, outer, skirt, degrees, segments, lane_radius, lane_width,
                          exit_paint_phase=0.25, kerb_run_in=18.0):
    """What draws a right-hand banked turn (made by common.banked_turn) in its own space: the
    painted lane round the curve on `lane_radius`, plain asphalt either side of it, the skirt
    fading into the grass, and kerbs along both sides of the lane that start and end on the
    straights before and after. The lane's paint takes over from the straight at the entry
    (the straights' dash pattern) and hands over at the exit with the dash pattern at
    `exit_paint_phase`. Rows fall on the collider's own `segments` (the lane's twice as
    often), so the drawn bank follows the one the wheels roll on."""
    ground = ColliderGround(collider["vertices"], collider["triangles"])
    span = math.radians(degrees)
    rows = segments + 1
    lane_in, lane_out = lane_radius - lane_width / 2, lane_radius + lane_width / 2
    # The dash pattern is stretched a touch so a whole number of periods (plus the step
    # from the entry's phase to the exit's) fits round the curve.
    arc = lane_radius * span
    periods = arc / lane_width
    whole = round(periods - ((PAINT_OFFSET_V - exit_paint_phase) % 1.0)) + ((PAINT_OFFSET_V - exit_paint_phase) % 1.0)
    stretch = whole * lane_width / arc

    def at(rad, a, lift):
        x, z = -rad * math.cos(a), rad * math.sin(a)
        return (x, ground(x, z) + lift, z)

    def band(radii, lift, uv_of, colour_of=None, rows=rows):
        points, uvs, colors = [], [], []
        for i in range(rows):
            a = span * i / (rows - 1)
            for k, rad in enumerate(radii):
                p = at(rad, a, lift)
                points.append(p)
                uvs.append(uv_of(rad, a, p))
                if colour_of:
                    colors.append(colour_of(k, i))
        return points, uvs, colors

    kids = []
    # The painted lane: u across from its outer (left-hand) edge, v back along the lane.
    lane = band([lane_out, lane_radius, lane_in], LIFT_LANE,
                lambda rad, a, p: (lane_out - rad, -a * lane_radius * stretch), rows=2 * segments + 1)
    kids.append(surface("bank_lane", lane[0], 3, lane[1], None,
                        look=dict(ROAD_PAINT, textureScale=round(1.0 / lane_width, 5),
                                  textureOffset=[0.0, PAINT_OFFSET_V])))
    # Plain asphalt inside and outside the lane (radial lines: the bank is flat along them).
    asphalt_look = {"texture": "asphalt", "textureScale": 0.25, "roughness": 0.8, "color": [0.44, 0.44, 0.45]}
    for tag, radii in (("inside", [inner, lane_in]), ("outside", [lane_out, outer])):
        pts, uvs, _ = band(radii, LIFT_RUNOFF, lambda rad, a, p: (p[0], p[2]))
        kids.append(surface(f"bank_runoff_{tag}", pts, len(radii), uvs, None, look=asphalt_look))
    # The skirt down the outside and a verge on the inside go from asphalt into the grass.
    rng = _rng("bank_skirt")
    skirt_radii = [outer, outer + 0.4, outer + skirt * 0.35, outer + skirt * 0.75, outer + skirt]
    skirt_colours = [ASPHALT, WORN, DIRT, _mix(DIRT, GRASS, 0.6), GRASS]
    pts, uvs, cols = band(skirt_radii, LIFT_RUNOFF, lambda rad, a, p: (p[0], p[2]),
                          lambda k, i: tuple(c + rng.uniform(-0.02, 0.02) for c in skirt_colours[k]))
    kids.append(surface("bank_skirt", pts, len(skirt_radii), uvs, cols,
                        look={"texture": "dirt", "textureScale": 0.35, "roughness": 0.95}))
    verge_radii = [inner - 1.6, inner - 1.0, inner - 0.4, inner, inner + 0.15]
    verge_colours = [GRASS, _mix(DIRT, GRASS, 0.55), DIRT, WORN, ASPHALT]
    pts, uvs, cols = band(verge_radii, LIFT_RUNOFF, lambda rad, a, p: (p[0], p[2]),
                          lambda k, i: tuple(c + rng.uniform(-0.02, 0.02) for c in verge_colours[k]))
    for i in range(rows):  # the verge lies on the ground inside the bank, the asphalt edge on the bank
        for k in range(3):
            x, y, z = pts[i * 5 + k]
            pts[i * 5 + k] = (x, 0.006 + 0.001 * k, z)
    kids.append(surface("bank_verge_inside", pts, len(verge_radii), uvs, cols,
                        look={"texture": "dirt", "textureScale": 0.35, "roughness": 0.95}))

    # Where the bank starts and ends it meets the grass along a straight line: fade that too,
    # round the lane (and the kerbs) that carry on as the straights.
    kerb_width = KERB_PROFILE[-1][0]
    end_across = [(-0.15, ASPHALT), (0.0, WORN), (0.45, DIRT), (1.0, _mix(DIRT, GRASS, 0.55)), (1.6, GRASS)]
    pieces = [(inner - 1.6, lane_in - kerb_width - 0.05), (lane_out + kerb_width + 0.05, outer + skirt)]
    for end, sign in (("entry", -1.0), ("exit", 1.0)):
        for part, (r0, r1) in enumerate(pieces):
            steps = max(2, int(math.ceil((r1 - r0) / 2.0)) + 1)
            pts, cols = [], []
            for i in range(steps):
                rad = r0 + (r1 - r0) * i / (steps - 1)
                ragged = 0.0 if i in (0, steps - 1) else 1.0
                for out, colour in end_across:
                    z = -(out + ragged * rng.uniform(-0.1, 0.1) * (out > 0))
                    pts.append((sign * rad, ground(sign * rad, max(z, 0.0)) + LIFT_RUNOFF + 0.001, z))
                    cols.append(colour)
            kids.append(surface(f"bank_{end}_edge_{part}", pts, len(end_across), [(p[0], p[2]) for p in pts], cols,
                                look={"texture": "dirt", "textureScale": 0.35, "roughness": 0.95}))

    # Kerbs on both sides of the lane, from the straight before the curve round to the one after.
    def edge_path(rad, outward):
        steps = int(math.ceil(rad * span / 1.0))
        path = [(-rad, -kerb_run_in, -outward, 0.0), (-rad, 0.0, -outward, 0.0)]
        for i in range(1, steps):
            a = span * i / steps
            path.append((-rad * math.cos(a), rad * math.sin(a), -outward * math.cos(a), outward * math.sin(a)))
        end = (-rad * math.cos(span), rad * math.sin(span))
        ex, ez = -outward * math.cos(span), outward * math.sin(span)
        path.append((end[0], end[1], ex, ez))
        # Off the curve the road runs straight on, back the way the turn points (the
        # turn's tangent at its end).
        tx, tz = math.sin(span), math.cos(span)
        path.append((end[0] + tx * kerb_run_in, end[1] + tz * kerb_run_in, ex, ez))
        return path

    kids.append(kerb("kerb_inside", edge_path(lane_in, -1.0), ground))
    kids.append(kerb("kerb_outside", edge_path(lane_out, 1.0), ground))
    return kids


# ----------------------------------------------------------------------------------------
# A straight over a height-field (the circuit's hills): drawn on the ground it crosses.

class TerrainGround:
    """Heights of a TerrainCollider placed with its corner at `corner` (x, z), as the physics
    reads them: each cell split on the diagonal from (x + 1, z) to (x, z + 1)."""

    def __init__(self, collider, corner):
        self.n = max(collider["resolution"], 2)
        self.size = collider["size"]
        self.heights = collider["heights"]
        self.corner = corner

    def lines(self, axis, lo, hi):
        """The grid's lines along x (axis 0) or z (axis 2) strictly between lo and hi."""
        cell = self.size[axis] / (self.n - 1)
        origin = self.corner[0 if axis == 0 else 1]
        first = int(math.floor((lo - origin) / cell)) + 1
        out = []
        for k in range(first, self.n):
            v = origin + k * cell
            if v >= hi - 1e-6:
                break
            if v > lo + 1e-6:
                out.append(v)
        return out

    def at(self, ix, iz):
        i = iz * self.n + ix
        return self.heights[i] if 0 <= ix < self.n and 0 <= iz < self.n and i < len(self.heights) else 0.0

    def __call__(self, x, z):
        n = self.n
        cx, cz = self.size[0] / (n - 1), self.size[2] / (n - 1)
        gx = min(max((x - self.corner[0]) / cx, 0.0), n - 1)
        gz = min(max((z - self.corner[1]) / cz, 0.0), n - 1)
        ix, iz = min(int(math.floor(gx)), n - 2), min(int(math.floor(gz)), n - 2)
        fx, fz = gx - ix, gz - iz
        h00, h10, h01, h11 = self.at(ix, iz), self.at(ix + 1, iz), self.at(ix, iz + 1), self.at(ix + 1, iz + 1)
        if fx + fz <= 1.0:
            h = h00 + fx * (h10 - h00) + fz * (h01 - h00)
        else:
            h = h11 + (1 - fx) * (h01 - h11) + (1 - fz) * (h10 - h11)
        return h * self.size[1]


def lane_over(name, ground, x, z0, z1, width, paint_v, lift=0.012, step=1.25):
    """A painted lane along z from z0 to z1 on the TerrainGround `ground`, `lift` metres over
    it, with its verges (rows `step` apart). The lane's points are the ground's own grid
    points, so it is the ground's surface; `paint_v(z)` is the paint's v (metres) at z, so
    the dashes run on from the straights at either end."""
    rng = _rng(name)
    across = [x - width / 2] + ground.lines(0, x - width / 2, x + width / 2) + [x + width / 2]
    along = [z0] + ground.lines(2, z0, z1) + [z1]
    points, uvs = [], []
    for z in along:
        for px in across:
            points.append((px, ground(px, z) + lift, z))
            uvs.append((px - (x - width / 2), paint_v(z)))
    kids = [surface(name + "_lane", points, len(across), uvs, None,
                    look=dict(ROAD_PAINT, textureScale=round(1.0 / width, 5), textureOffset=[0.0, PAINT_OFFSET_V]))]
    edge_rows = max(2, int(math.ceil((z1 - z0) / step)) + 1)
    for side, tag in ((-1, "left"), (1, "right")):
        pts, cols = [], []
        for i in range(edge_rows):
            z = z0 + (z1 - z0) * i / (edge_rows - 1)
            tone = rng.uniform(-0.03, 0.03)
            for out, up, colour, ragged in VERGE:
                d = out + (rng.uniform(-ragged, ragged) if 0 < i < edge_rows - 1 or out < 0 else 0.0)
                px = x + side * (width / 2 + d)
                # Over the lane's edge the strip lies on the paint, outside it on the grass.
                pts.append((px, ground(px, z) + (lift + 0.003 if out <= 0.05 else 0.014), z))
                cols.append(tuple(max(0.0, c + tone) for c in colour))
        kids.append(surface(f"{name}_edge_{tag}", pts, len(VERGE), None, cols,
                            look={"texture": "dirt", "textureScale": 0.35, "roughness": 0.95}))
    return kids
