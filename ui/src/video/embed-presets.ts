// The Embed Content dialog's popular platforms, in the order they are offered.

export interface EmbedPreset {
  title: string;
  url: string;
}

export const EMBED_PRESETS: readonly EmbedPreset[] = [
  { title: 'CodePen', url: 'https://codepen.io' },
  { title: 'JSFiddle', url: 'https://jsfiddle.net' },
  { title: 'Replit', url: 'https://replit.com' },
  { title: 'CodeSandbox', url: 'https://codesandbox.io' },
  { title: 'GitHub', url: 'https://github.com' },
  { title: 'Stack Overflow', url: 'https://stackoverflow.com' },
];
