"""The glyph manifest writer: the trained glyph models and three-class tables
it takes into the resources, and what it leaves when a file is missing."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tools', 'training', 'write_glyph_manifest.py')
TREE = ('svm-models.bin', 'svm-ranges.bin', 'italic-model.bin')
THREE = ('grace-note', 'jump-sign')


class WriteGlyphManifestTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        root = self.folder.name
        self.resources = os.path.join(root, 'repo', 'Source', 'Recognition', 'Glyphs', 'resources')
        self.tests = os.path.join(root, 'repo', 'Tests', 'Recognition', 'Glyphs')
        self.out = os.path.join(root, 'out')
        for folder in (self.resources, self.tests, self.out):
            os.makedirs(folder)
        self.manifest = os.path.join(self.resources, 'manifest.json')
        self.files = [*TREE, *(f'{name}-model.bin' for name in THREE)]
        for file in self.files:
            self.write(self.resources, file, b'old')
            self.write(self.out, file, b'new table')
        for file in ('heldout-glyphs.txt', *(f'{name}-glyphs.txt' for name in THREE)):
            self.write(self.out, file, b'samples')
        figures = {'seed': 3, 'faces': ['Serif'], 'counts': {}, 'figures': {'held_out': 0.9}, 'support_vectors': 5}
        self.write(self.out, 'glyphs.json', json.dumps(figures).encode())
        three = {'seed': 4, 'pages': 2}
        for name in THREE:
            three[name] = {'samples': 1, 'validation': 0.9, 'held_out': 0.9, 'training_seconds': 1.25}
        self.write(self.out, 'three-class.json', json.dumps(three).encode())
        self.write(self.resources, 'manifest.json', json.dumps({'tables': [{'name': 'models', 'file': TREE[0]}]})
                   .encode())

    def tearDown(self):
        self.folder.cleanup()

    @staticmethod
    def write(folder, file, data):
        with open(os.path.join(folder, file), 'wb') as f:
            f.write(data)

    def read(self, folder, file):
        with open(os.path.join(folder, file), 'rb') as f:
            return f.read()

    def run_writer(self):
        return subprocess.run([sys.executable, '-B', SCRIPT, self.manifest, self.out, 'abc'], capture_output=True,
                              text=True)

    def test_every_table_is_copied_and_described(self):
        result = self.run_writer()
        self.assertEqual(result.returncode, 0, result.stderr)
        for file in self.files:
            self.assertEqual(self.read(self.resources, file), b'new table', file)
        entries = {entry['name']: entry for entry in json.loads(self.read(self.resources, 'manifest.json'))['tables']}
        self.assertEqual(sorted(entries), sorted(['models', 'ranges', 'italic', *THREE]))
        self.assertEqual(entries['italic']['bytes'], len(b'new table'))
        self.assertEqual(sorted(os.listdir(self.tests)),
                         sorted(['heldout-glyphs.txt', *(f'{name}-glyphs.txt' for name in THREE)]))

    def test_a_missing_file_stops_the_run_before_any_file_is_copied(self):
        before = self.read(self.resources, 'manifest.json')
        for missing in ('italic-model.bin', 'jump-sign-glyphs.txt'):
            with self.subTest(missing=missing):
                os.rename(os.path.join(self.out, missing), os.path.join(self.out, missing + '.away'))
                result = self.run_writer()
                os.rename(os.path.join(self.out, missing + '.away'), os.path.join(self.out, missing))
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(missing, result.stderr)
                for file in self.files:
                    self.assertEqual(self.read(self.resources, file), b'old', file)
                self.assertEqual(os.listdir(self.tests), [])
                self.assertEqual(self.read(self.resources, 'manifest.json'), before)


if __name__ == '__main__':
    unittest.main()
