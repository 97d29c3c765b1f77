#!/usr/bin/env python3
"""Writes the example data set: one small valley, 80 x 60 cells of 30 m, in UTM zone 11 (WGS-84).

Deterministic: the same files on every run. Run from anywhere: python3 examples/make_examples.py
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
NCOLS, NROWS = 80, 60
XLL, YLL, CELL = 500000.0, 4100000.0, 30.0
NODATA = -9999

rng = random.Random(20261216)


def write_grid(name, values, nodata=True, fmt=lambda v: str(v)):
    lines = [
        "ncols         %d" % NCOLS,
        "nrows         %d" % NROWS,
        "xllcorner     %s" % repr(XLL).rstrip("0").rstrip("."),
        "yllcorner     %s" % repr(YLL).rstrip("0").rstrip("."),
        "cellsize      %s" % repr(CELL).rstrip("0").rstrip("."),
    ]
    if nodata:
        lines.append("NODATA_value  %d" % NODATA)
    for r in range(NROWS):
        lines.append("".join(" " + fmt(values[r][c]) for c in range(NCOLS)))
    with open(os.path.join(HERE, name), "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def smooth_noise(scale, seed):
    g = random.Random(seed)
    pts = [(g.uniform(0, NCOLS), g.uniform(0, NROWS), g.uniform(-1, 1)) for _ in range(12)]
    out = []
    for r in range(NROWS):
        row = []
        for c in range(NCOLS):
            v = 0.0
            for (x, y, a) in pts:
                v += a * math.exp(-((c - x) ** 2 + (r - y) ** 2) / (2 * scale * scale))
            row.append(v)
        out.append(row)
    return out


# Elevation: a valley running west-east with a river at its floor, hills to the north and south.
noise = smooth_noise(9.0, 7)
dem = []
for r in range(NROWS):
    row = []
    for c in range(NCOLS):
        river_row = 30 + 6 * math.sin(c / 11.0)
        d = abs(r - river_row)
        z = 820 + 4.2 * d * d ** 0.35 + 35 * noise[r][c] + 0.8 * c
        row.append(round(z, 1))
    dem.append(row)
dem[0][0] = NODATA  # one cell without data, as real DEM tiles have at their edge

# River cells (constraint 0) and a protected area in the north-east corner.
river = [[abs(r - (30 + 6 * math.sin(c / 11.0))) < 1.0 for c in range(NCOLS)] for r in range(NROWS)]
protected = [[(c > 62 and r < 14) for c in range(NCOLS)] for r in range(NROWS)]


def slope_deg(r, c):
    def z(rr, cc):
        rr = min(max(rr, 0), NROWS - 1)
        cc = min(max(cc, 0), NCOLS - 1)
        v = dem[rr][cc]
        return dem[1][1] if v == NODATA else v
    dzdx = (z(r, c + 1) - z(r, c - 1)) / (2 * CELL)
    dzdy = (z(r + 1, c) - z(r - 1, c)) / (2 * CELL)
    return math.degrees(math.atan(math.hypot(dzdx, dzdy)))


# Factor 1: gentle slopes are good (0..255, 255 = flat).
slope_f = [[max(0, min(255, int(round(255 - slope_deg(r, c) * 4)))) for c in range(NCOLS)] for r in range(NROWS)]
# Factor 2: closeness to the road along row 45 and the track along column 20 (255 = on the road).
road_f = []
for r in range(NROWS):
    row = []
    for c in range(NCOLS):
        d = min(abs(r - 45), abs(c - 20) + 0.0) * CELL
        row.append(max(0, min(255, int(round(255 * math.exp(-d / 400.0))))))
    road_f.append(row)
# Factor 3: land cover suitability by class (meadow 230, shrub 150, forest 60, rock 10).
land_f = []
for r in range(NROWS):
    row = []
    for c in range(NCOLS):
        z = dem[r][c] if dem[r][c] != NODATA else 900
        n = noise[r][c]
        if z > 1050:
            v = 10
        elif n > 0.35:
            v = 60
        elif n > 0.0:
            v = 150
        else:
            v = 230
        row.append(v)
    land_f.append(row)
land_f[5][70] = NODATA

constraint = [[0 if (river[r][c] or protected[r][c]) else 1 for c in range(NCOLS)] for r in range(NROWS)]

write_grid("elevation.asc", dem, fmt=lambda v: ("%d" % v) if v == NODATA else ("%g" % v))
write_grid("slope_suit.asc", slope_f, nodata=False)
write_grid("road_suit.asc", road_f, nodata=False)
write_grid("landcover_suit.asc", land_f)
write_grid("constraint.asc", constraint)

# Observed events (sightings) for evaluation: mostly in suitable places, some anywhere.
with open(os.path.join(HERE, "sightings.csv"), "w", newline="") as f:
    f.write("ID,X,Y,Date,Species\r\n")
    n = 0
    while n < 60:
        c = rng.randrange(NCOLS)
        r = rng.randrange(NROWS)
        score = (slope_f[r][c] + road_f[r][c] + (land_f[r][c] if land_f[r][c] != NODATA else 0)) / 3
        if constraint[r][c] == 0 or (score < 120 and rng.random() < 0.8):
            continue
        n += 1
        x = XLL + (c + rng.random()) * CELL
        y = YLL + (NROWS - r - rng.random()) * CELL
        month = 1 + (n % 12)
        f.write("%d,%.1f,%.1f,%d/%d/2004,%s\r\n" % (n, x, y, month, 1 + n % 28, "deer" if n % 3 else "elk"))


# Two single-MCE models over the three factor grids and the constraint, named relative to this folder
# (the program reads such paths from the model file's own folder). A model file is one line: the record
# in double quotes, then CR LF.
def write_model(name, factors, title):
    record = "FRD$.#FF$*.asc#" + "".join("FAC$" + f + "#" for f in factors) + "CST$constraint.asc#"
    record += "TITLE$" + title + "#"
    with open(os.path.join(HERE, name), "w", newline="") as f:
        f.write('"' + record + '"\r\n')


def plain(v):
    """A number as the graph record writes it: shortest form, one leading blank unless negative."""
    text = ("%.15g" % v)
    return text if v < 0 else " " + text


def graph_record(graph_type, params):
    """A weighting function's graph record: point count, the parameters of the five curve types, display
    maximum and minimum, graph type, the points; each field followed by "*"."""
    defaults = {1: [0, 255, 0, 0], 2: [0, 128, 255, 0], 3: [0, 255, 128, 32], 4: [0, 1, 255, 0],
                5: [0, 1, 0.05, 0]}
    defaults[graph_type] = params
    fields = [2] + [p for t in range(1, 6) for p in defaults[t]] + [1, 0, graph_type, 1, 1]
    return "*" + "".join(plain(v) + "*" for v in fields)


RED, BLUE, GREEN = 255, 255 * 65536, 218 * 256
write_model("valley_linear.mif",
            ["slope_suit.asc#50#True", "road_suit.asc#30#True", "landcover_suit.asc#20#True"],
            "Valley deer habitat (linear)")
write_model("valley_nonlinear.cmf",
            ["slope_suit.asc#%d#%s" % (RED, graph_record(1, [0, 255, 0, 0])),
             # Best at a moderate distance from the roads: a bell over the road factor.
             "road_suit.asc#%d#%s" % (BLUE, graph_record(3, [0, 255, 0.6, 0.2])),
             "landcover_suit.asc#%d#%s" % (GREEN, graph_record(1, [0, 255, 0, 0]))],
            "Valley deer habitat (non-linear)")


# A time-step model over four days of snow melt: snow cover (255 = deep snow) shrinking from the valley
# floor upwards, one grid per day, and a linear time-step model of slope, roads and the day's snow
# ("Low Values Good") under the constraint, kept at its output options (step 5) with no output files
# asked for. A time-step information file is one line ended by CR LF; its paths too are relative.
for day in range(1, 5):
    snow = []
    for r in range(NROWS):
        row = []
        for c in range(NCOLS):
            z = dem[r][c] if dem[r][c] != NODATA else 900
            row.append(max(0, min(255, int(round((z - 840 - 45 * day) * 1.6)))))
        snow.append(row)
    write_grid("snow_%d.asc" % day, snow, nodata=False)

DAYS = 4
# The default time-step function of step 4 over four steps: its curve parameters, then display maximum,
# minimum, type and one point of weight 1 per step.
step_function = ("* %d*" % DAYS + " 1* 1* 0* 0* 0.5* 1.5* 0.5* 0* 0.5* 1.5* 0.5* 0.2* 0.5* 1.5* 0.5* 0* 0.5* 1.5* 10* 0*"
                 + " 1*" * (3 + DAYS))
tsi = ("5TS1$2004 January 1 0 0 0 2004 January %d 0 0 0 1 Day 0 #" % DAYS
       + "TS2S$FRD$.#FF$*.asc#CRD$.#CF$*.*#"
       + "FAC$slope_suit.asc#50#True#FAC$road_suit.asc#30#True#FAC$snow_1.asc#20#False#CST$constraint.asc#"
       + "TSNS$CI#0#CI#0#CI#1#" + "".join("snow_%d.asc#" % d for d in range(1, DAYS + 1))
       + "TS3$3#" + (step_function + "#") * 3
       + "TS4$.#valley#Default#0#False#False#False#True#")
with open(os.path.join(HERE, "valley_timestep.tsi"), "w", newline="") as f:
    f.write(tsi + "\r\n")

# A collar track over the valley for the data layer toolbox of a viewer: one elk walking east along the
# valley floor and climbing the southern slope, a fix every 20 minutes from midnight to midnight. Its own random
# source, so the files above stay as they are.
track_rng = random.Random(20261217)
with open(os.path.join(HERE, "elk_track.csv"), "w", newline="") as f:
    f.write("Fix,Easting,Northing,Date,Time,Speed\r\n")
    c, r = 6.0, 30.0
    for fix in range(72):
        minutes = 20 * fix
        if fix < 48:
            c += 1.3 + track_rng.uniform(-0.4, 0.4)
            r = 30 + 6 * math.sin(c / 11.0) + track_rng.uniform(-2, 2)
        else:
            c += track_rng.uniform(-0.5, 0.8)
            r += 0.5 + track_rng.uniform(-0.2, 0.6)
        c = min(max(c, 0.5), NCOLS - 0.5)
        r = min(max(r, 0.5), NROWS - 0.5)
        x = XLL + c * CELL
        y = YLL + (NROWS - r) * CELL
        f.write("%d,%.1f,%.1f,6/12/2004,%d:%02d:00,%.1f\r\n"
                % (fix + 1, x, y, minutes // 60, minutes % 60, track_rng.uniform(0.2, 1.6)))
