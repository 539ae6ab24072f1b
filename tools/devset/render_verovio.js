// Engraves MEI files with Verovio into one SVG per page.
// Usage: node render_verovio.js FONT IN.mei OUTPREFIX [IN.mei OUTPREFIX ...]
// Writes OUTPREFIX-1.svg, OUTPREFIX-2.svg, ... and prints the page counts.
// A source may set its own staff size and paper in a leading comment,
// <!-- verovio-options {...} -->.
'use strict';
const fs = require('fs');
const path = require('path');
const verovio = require(path.join(__dirname, 'node_modules', 'verovio'));

// A4 at one unit per tenth of a millimetre; bounding boxes mark every symbol.
const PAGE = {unit: 9, pageWidth: 2100, pageHeight: 2970};

verovio.module.onRuntimeInitialized = () => {
    const [font, ...jobs] = process.argv.slice(2);
    const tk = new verovio.toolkit();
    tk.setOptions(Object.assign({
        font: font, scale: 100,
        svgBoundingBoxes: true, svgViewBox: false, adjustPageHeight: false,
        header: 'auto', footer: 'none', breaks: 'auto', xmlIdSeed: 1,
    }, PAGE));
    for (let i = 0; i + 1 < jobs.length; i += 2) {
        // A score with line breaks of its own is broken only there.
        const source = fs.readFileSync(jobs[i], 'utf8');
        const own = source.match(/<!-- verovio-options (\{.*?\}) -->/);
        tk.setOptions(Object.assign({breaks: source.includes('<sb/>') ? 'line' : 'auto'}, PAGE,
                                    own ? JSON.parse(own[1]) : {}));
        if (!tk.loadData(source)) {
            console.error('cannot load ' + jobs[i]);
            process.exit(1);
        }
        const pages = tk.getPageCount();
        for (let p = 1; p <= pages; ++p)
            fs.writeFileSync(jobs[i + 1] + '-' + p + '.svg', tk.renderToSVG(p));
        console.log(jobs[i + 1] + ' ' + pages);
    }
};
