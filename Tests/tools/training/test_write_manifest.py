"""The manifest writer: which trained tables it takes into the resources and
what it leaves when a table is bad."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tools', 'training', 'write_manifest.py')
SPLIT = {'train': ['a-f'], 'eval': ['b-g', 'c-h'], 'held_out': 'c-h'}


def figures(accuracy, balanced):
    return {'held_out_count': 40, 'held_out_accuracy': accuracy, 'held_out_balanced_accuracy': balanced}


class WriteManifestTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        root = self.folder.name
        self.resources = os.path.join(root, 'repo', 'Source', 'Recognition', 'vantor', 'resources')
        self.out = os.path.join(root, 'out')
        os.makedirs(self.resources)
        os.makedirs(self.out)
        self.manifest = os.path.join(self.resources, 'manifest.json')
        self.split = os.path.join(root, 'split.json')
        with open(self.split, 'w', encoding='utf-8') as f:
            json.dump(SPLIT, f)

    def tearDown(self):
        self.folder.cleanup()

    def write_nets(self, nets):
        """nets: name -> (placeholder bytes, trained bytes or None, held-out
        accuracy, balanced accuracy, phases or None)."""
        tables = []
        for name, (old, new, accuracy, balanced, phases) in nets.items():
            with open(os.path.join(self.resources, name + '.net'), 'wb') as f:
                f.write(old)
            tables.append({'name': name, 'file': name + '.net', 'floats': 2, 'made': 'placeholder'})
            if new is None:
                continue
            with open(os.path.join(self.out, name + '.net'), 'wb') as f:
                f.write(new)
            with open(os.path.join(self.out, name + '.sample'), 'wb') as f:
                f.write(b'crops')
            stats = dict(figures(accuracy, balanced), seed=7, counts={}, epochs=3, held_out_confusion=[])
            with open(os.path.join(self.out, name + '.json'), 'w', encoding='utf-8') as f:
                json.dump(stats, f)
            if phases is not None:
                os.makedirs(os.path.join(self.out, name + '.phases'))
                for table, truth in phases.items():
                    for crops in ('truth', 'own'):
                        with open(os.path.join(self.out, name + '.phases', f'{table}-{crops}.json'), 'w',
                                  encoding='utf-8') as f:
                            json.dump(figures(*truth), f)
        with open(self.manifest, 'w', encoding='utf-8') as f:
            json.dump({'tables': tables}, f)

    def run_writer(self):
        return subprocess.run([sys.executable, '-B', SCRIPT, self.manifest, self.out, self.split, '5', '20', 'abc'],
                              capture_output=True, text=True)

    def resource(self, name):
        with open(os.path.join(self.resources, name + '.net'), 'rb') as f:
            return f.read()

    def entries(self):
        with open(self.manifest, encoding='utf-8') as f:
            return {entry['name']: entry for entry in json.load(f)['tables']}

    def test_a_table_is_taken_only_over_the_floor_and_not_far_below_the_committed_one(self):
        old, new = b'\0' * 8, b'\1' * 8
        self.write_nets({
            'taken': (old, new, 0.9, 0.85, None),
            'below': (old, new, 0.95, 0.79, None),
            'fell': (old, new, 0.9, 0.9, {'committed': (0.93, 0.9), 'new': (0.9, 0.9)}),
            'held': (old, new, 0.9, 0.9, {'committed': (0.905, 0.9), 'new': (0.9, 0.9)}),
            'untrained': (old, None, 0, 0, None),
        })
        result = self.run_writer()
        self.assertEqual(result.returncode, 0, result.stderr)
        entries = self.entries()
        for name, taken in (('taken', True), ('below', False), ('fell', False), ('held', True), ('untrained', False)):
            with self.subTest(name=name):
                self.assertEqual(self.resource(name), new if taken else old)
                self.assertEqual(entries[name]['made'].startswith('trained'), taken)
        self.assertIn('below the floor', entries['below']['training'])
        self.assertEqual(entries['untrained']['training'], 'not trained yet: no crops cut for it')
        self.assertEqual(entries['held']['phases']['after']['truth']['held_out_accuracy'], 0.9)
        samples = os.path.join(self.folder.name, 'repo', 'Tests', 'Recognition', 'vantor', 'crops')
        self.assertEqual(sorted(os.listdir(samples)), ['held.crops', 'taken.crops'])

    def test_a_bad_table_stops_the_run_before_any_file_is_copied(self):
        old = b'\0' * 8
        for what, bad in (('a table of another size', b'\1' * 12), ('a missing crop sample', None)):
            with self.subTest(what=what):
                self.write_nets({'good': (old, b'\1' * 8, 0.9, 0.9, None),
                                 'bad': (old, bad or b'\1' * 8, 0.9, 0.9, None)})
                if bad is None:
                    os.remove(os.path.join(self.out, 'bad.sample'))
                with open(self.manifest, encoding='utf-8') as f:
                    before = f.read()
                result = self.run_writer()
                self.assertNotEqual(result.returncode, 0)
                self.assertIn('bad', result.stderr)
                self.assertEqual(self.resource('good'), old)
                with open(self.manifest, encoding='utf-8') as f:
                    self.assertEqual(f.read(), before)


if __name__ == '__main__':
    unittest.main()
