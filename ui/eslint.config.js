// The interface's lint: the recommended rules of JavaScript and TypeScript,
// and the rules of hooks as errors, since a broken hook order or a stale
// dependency shows up only at run time.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

export default tseslint.config(
  { ignores: ['dist', 'node_modules', 'public'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      // As the compiler's noUnusedParameters: a leading underscore marks a parameter a signature needs.
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
    },
  },
  {
    // The journeys and the test helpers run in Node and hand callbacks to the page, so both sets of names are defined there.
    files: ['e2e/**/*.mjs', 'testing/**/*.mjs', '*.config.{js,ts}'],
    languageOptions: {
      globals: Object.fromEntries(
        ['process', 'console', 'URL', 'setTimeout', 'clearTimeout', 'Buffer', 'fetch', 'window', 'document'].map((name) => [name, 'readonly']),
      ),
    },
  },
);
