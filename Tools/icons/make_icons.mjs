// Rasterises the game's icons from the installed game-icons set: for every
// entry of the list, an SVG in white (the looks tint it per use) turned
// into a square PNG by rsvg-convert.
//   node make_icons.mjs --set ICONS_JSON --list LIST_JSON --out DIR --rsvg RSVG_CONVERT [--size PX]
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync, existsSync, rmSync } from 'node:fs';
import { join } from 'node:path';

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['set', 'list', 'out', 'rsvg']) {
  if (!args[need]) {
    console.error(`make_icons: --${need} is missing`);
    process.exit(2);
  }
}
const size = Number(args.size || 128);
const set = JSON.parse(readFileSync(args.set, 'utf8'));
const list = JSON.parse(readFileSync(args.list, 'utf8'));
mkdirSync(args.out, { recursive: true });

// An alias names another icon, possibly with its own flips or rotation; the
// game's list names plain icons only, so an alias resolves to its parent.
function body(name) {
  for (let depth = 0; depth < 8; ++depth) {
    if (set.icons[name]) return set.icons[name];
    const alias = (set.aliases || {})[name];
    if (!alias) return null;
    name = alias.parent;
  }
  return null;
}

let failed = 0;
for (const [picture, icon] of Object.entries(list)) {
  if (picture === '_') continue;
  if (!/^[a-z0-9_]+$/.test(picture)) {
    console.error(`make_icons: bad picture name ${picture}`);
    ++failed;
    continue;
  }
  const b = body(icon);
  if (!b) {
    console.error(`make_icons: the set has no icon ${icon} (for ${picture})`);
    ++failed;
    continue;
  }
  const w = b.width || set.width || 512, h = b.height || set.height || 512;
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="${b.left || 0} ${b.top || 0} ${w} ${h}" color="#ffffff">${b.body}</svg>\n`;
  const svgPath = join(args.out, `${picture}.svg`);
  const pngPath = join(args.out, `${picture}.png`);
  writeFileSync(svgPath, svg);
  try {
    execFileSync(args.rsvg, ['-w', String(size), '-h', String(size), '-f', 'png', '-o', pngPath, svgPath], { stdio: 'inherit' });
  } catch (e) {
    console.error(`make_icons: rsvg-convert failed on ${picture}`);
    ++failed;
  }
  rmSync(svgPath, { force: true });
  if (!existsSync(pngPath)) ++failed;
}
process.exit(failed ? 1 : 0);
