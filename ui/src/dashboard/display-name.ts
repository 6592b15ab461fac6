/** The name the dashboard calls the user by: the display name, else the e-mail address's local part, else "User". */
export function displayNameOf(user: { displayName: string | null; email: string | null }): string {
  if (user.displayName) return user.displayName;
  if (user.email) return user.email.split('@')[0];
  return 'User';
}

/** The letters in the user's circle: the first letter of each word, at most two. */
export function initialsOf(displayName: string): string {
  return displayName
    .split(' ')
    .map((word) => word.charAt(0))
    .join('')
    .toUpperCase()
    .slice(0, 2);
}
