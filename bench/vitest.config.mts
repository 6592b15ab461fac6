// Benchmarks of the interface code, kept apart from the test suite, which
// never times anything. Run from ui/, where the packages are installed:
//   npm run bench
export default {
  root: import.meta.dirname,
  test: {
    environment: 'node',
    benchmark: { include: ['*.bench.ts'] },
  },
};
