// Copies text for the user. The clipboard API may refuse (no secure
// context, no permission, no focus); the page's own copy command on a
// selected field still works then.

export type CopyText = (text: string) => Promise<void>;

export const copyText: CopyText = async (text) => {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    copyThroughHiddenField(text, document);
  }
};

export function copyThroughHiddenField(text: string, page: Document): void {
  const field = page.createElement('textarea');
  field.value = text;
  field.setAttribute('readonly', '');
  field.style.position = 'fixed';
  field.style.opacity = '0';
  page.body.appendChild(field);
  try {
    field.select();
    page.execCommand('copy');
  } finally {
    field.remove();
  }
}
